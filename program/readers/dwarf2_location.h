// DWARF 2 location expressions as the debug reader keeps them: one place
// (static address, frame offset, register, or a base register and offset).
#pragma once

#include <cstdint>
#include <span>

namespace orv {

struct Dwarf2Place {
    uint16_t Kind = 4;          // 3 static, 4 frame-relative, 5 register
    int32_t Location = 0;
    int32_t BaseRegister = 0;   // register number + 1, 0 none
    bool Seen = false;          // some operation set the location
};

// Decodes the expression into place; false on an operation the reader does
// not know or an operand running past the block.
bool Dwarf2Location(std::span<const uint8_t> block, Dwarf2Place& place);

}  // namespace orv
