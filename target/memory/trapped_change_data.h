// The Memory window's change of data: the engine's side of its trapped
// request.
#pragma once

#include <cstdint>

namespace orv {

// The memory units of a data change, as the window numbers them; the size
// letter is "BWDSLTA"[unit].
inline constexpr char kUnitSizeLetters[] = "BWDSLTA";

// The trapped action: request word 0 the address, word 1 the number base
// (10 or 16), word 2 the unit; the scanner holds the values. Word 3 gets the
// number of bytes written.
void TrappedChangeDataAction();

}  // namespace orv
