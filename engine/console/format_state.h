// State of the formatter.
#pragma once

#include <cstdint>

namespace orv {

// Reads one byte of target memory for %s in target mode; false when the read
// failed. Set by the target memory layer.
using TargetByteReader = bool (*)(uint32_t address, uint8_t& byte);

struct FormatState {
    uint16_t PrintfTargetMode = 0;   // '&' escapes, %s from target memory (PRINTF)
    TargetByteReader TargetReader = nullptr;
};

FormatState& Format();

}  // namespace orv
