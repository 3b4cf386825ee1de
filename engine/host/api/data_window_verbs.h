// What the data windows (Register, Stack, Back-trace, Break, Inspect) need of
// the engine beyond their models: the access-break settings dialog that the
// Break window's menu opens.
#pragma once

namespace orv {

// The access-break settings (BH) in their dialog mode; true after OK.
bool AccessBreakSettingsDialog();

}  // namespace orv
