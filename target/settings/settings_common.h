// Small pieces the settings share: the probe handle, whether the engine
// runs the command, and the refresh of the Break window.
#pragma once

#include <cstdint>

namespace orv {

uint32_t SettingsProbeHandle();
// True while a typed command runs inside the engine (listings are printed
// then, and errors are printed rather than left pending).
bool SettingsInEngine();
// Request 7 inside the engine.
void SettingsRefreshBreakWindow();
// Reports message n: printed inside the engine, else prepared as the
// status-line error of a dialog.
void SettingsReportError(int engineMessage, int dialogMessage);
// A yes/no question in a box captioned "ORVANTE"; true for Yes.
bool SettingsAskYesNo(int message);

}  // namespace orv
