// What the window side's Load and Reload commands need of the engine: the
// load run under the error trap with the box text it leaves, the name of the
// program loaded last and the tool-chain mode that picks the file filter.
#pragma once

#include <optional>
#include <string>

namespace orv {

// Runs the load command for file (cp932) as a trapped request: "L" (or "LP"
// for a reload) with the name quoted. Gives the load-error box's text when
// the load failed, and clears the error code the box shows; a load that
// went well keeps its status message for the status bar. A name too long
// for the command line is not run and gives the box as a missing file.
std::optional<std::string> RunLoadRequest(const std::string& file, bool reload);
// A program named in the start-up options waits to be loaded without a
// question (RunLoadRequest with an empty name loads it).
bool StartupLoadPending();
// The program loaded last (cp932); "" before the first load.
std::string LoadedProgramName();
// The start-up option -X's tool-chain mode (16 when none was given).
int LoadToolChainMode();

}  // namespace orv
