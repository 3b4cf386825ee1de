// What all Inspect windows share: the chain from the oldest to the newest
// (the newest is the window table's Inspect window), the radix their values
// are shown in, and the range last applied, which a later window on the
// same expression starts with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv::views {

class InspectView;

struct InspectWindowsState {
    std::vector<InspectView*> Chain;   // oldest first
    int Radix = 16;                    // InspectRadix: 10 or 16
    std::string RangeExpression;       // the remembered range
    uint32_t RangeLineCount = 0;
};

InspectWindowsState& InspectWindows();

}  // namespace orv::views
