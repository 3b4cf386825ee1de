// State of the progress display of one transfer (load, memory files, flash
// sector reads made for the window side).
#pragma once

#include <cstdint>

namespace orv {

enum ProgressModeValue : uint16_t {
    ProgressIdle = 0,
    ProgressWanted = 1,     // the next transfer is to show the dialog
    ProgressRunning = 2,    // with the dialog when it opened, else on the console
    ProgressFlashRead = 3,  // a flash sector read made for the window side
};

struct ProgressState {
    uint16_t ProgressMode = ProgressIdle;
    uint16_t Cancelled = 0;
    bool DialogOpen = false;
    // Last percentage shown and the number of progress calls; the console
    // percentage of the memory files shares them.
    int LastPercent = 0;
    uint32_t Calls = 0;
    // The console's character count behind the last percentage written:
    // the end word takes that line only when nothing came after it.
    uint32_t PercentLineEnd = 0;
};

ProgressState& Progress();

}  // namespace orv
