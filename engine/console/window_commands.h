// Window-side commands that act on the code area, the inspect and watch
// requests of list windows, the Break window's actions and back-trace jumps
// (key codes with bit 15 set, other than scrolling and shutdown).
#pragma once

#include <cstdint>

namespace orv {

void RunWindowCommand(uint16_t code);

}  // namespace orv
