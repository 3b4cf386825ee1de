// State of error reporting: the error flag of the current command, the
// error code word shown in the status bar, the texts that stand for special
// message numbers and the detail text collected outside the engine.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

inline constexpr int kPreparedTextSize = 128;
inline constexpr int kDetailTextSize = 1024;

struct ErrorState {
    uint16_t ErrorFlag = 0;       // the current command failed
    uint16_t ErrorCode = 0;       // last error for the status bar (class in the value range)
    uint16_t ErrorsInBox = 0;     // errors inside the engine go to the error box
    uint16_t NoBeepOnce = 0;      // the next ReportErrorClass does not beep
    uint16_t QuitState = 0;       // bit 1: error boxes ask to quit; 1: the user chose to quit
    std::string PreparedText;     // stands for message 0xFFFF; at most 127 bytes
    bool DetailCollecting = false;
    std::string DetailText;       // at most 1023 bytes while collecting
    bool MemoryFull = false;      // AllocLocked failed; the program is to stop
};

ErrorState& Errors();

}  // namespace orv
