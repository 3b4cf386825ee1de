// DWARF 2 location expressions as the debug reader keeps them: one place
// (static address, frame offset, register, or a base register and offset).
#pragma once

#include <cstdint>
#include <span>

namespace orv {

struct Dwarf2Place {
    uint16_t Kind = 4;          // 3 static, 4 frame-relative, 5 register, 7 not known
    int32_t Location = 0;
    int32_t BaseRegister = 0;   // register number + 1, 0 none
    bool Seen = false;          // some operation set the location
};

// Decodes the expression into place. An expression that computes its place
// (a dereference, stack arithmetic, a value split into pieces, a register
// beyond r31) leaves the place not known (kind 7) rather than half-read;
// false only when an operand runs past the block.
bool Dwarf2Location(std::span<const uint8_t> block, Dwarf2Place& place);

}  // namespace orv
