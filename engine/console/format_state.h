// State of the formatter.
#pragma once

#include <cstdint>

namespace orv {

struct FormatState {
    uint16_t PrintfTargetMode = 0;   // '&' escapes, %s from target memory (PRINTF)
};

FormatState& Format();

}  // namespace orv
