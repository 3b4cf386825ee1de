// The memo's page keys (^R and ^C): the pad scrolls by its visible rows less
// one and the caret keeps its column, cut to the length of the line it
// lands on.
#pragma once

#include <vector>

namespace orv::views {

struct MemoView {
    int firstLine = 0;     // the top visible line
    int caretLine = 0;
    int caretColumn = 0;
};

// lineLengths: the characters of each line (at least one line).
MemoView MemoPage(const std::vector<int>& lineLengths, const MemoView& view, int visibleRows, bool down);

}  // namespace orv::views
