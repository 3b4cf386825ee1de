// Progress of long transfers: a dialog over the frame when the window side
// lends one and the transfer asked for it, else a percentage line on the
// console; Esc cancels either way. The normal end of a load also writes the
// flash buffer back and puts the system-call hook on "morva_syscall".
#pragma once

#include <string_view>

#include "engine/console/progress_state.h"

namespace orv {

// Starts a transfer titled by path (the dialog shows the file name behind
// its last '\' or '/'). False when the dialog was wanted and could not be
// made; the transfer then runs on the console.
bool ProgressBegin(std::string_view path);
// True when the user cancelled. Shown on the first call and whenever
// percent grows.
bool ProgressPercent(int percent);
// The text in the dialog, or in the status bar when the engine runs without
// one. True when the user cancelled.
bool ProgressText(std::string_view text);
// Ends the transfer; error 0 is a normal end.
void ProgressEnd(int error);
// True once the user cancelled the running transfer.
bool ProgressCancelled();

// The console percentage of the memory files: "\r%3d %%" on the first call
// and whenever percent grows (true when printed).
void ConsolePercentReset();
bool ConsolePercentShow(int percent);

// The "Flash ROM Read" dialog of a sector read made for the window side:
// opened at the first call, closed when done.
void FlashReadDialog(int percent, std::string_view text, bool done);
// A flash text into a transfer's open dialog; false when none is open.
bool FlashTextIntoDialog(std::string_view text);

}  // namespace orv
