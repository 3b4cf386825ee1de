/*
 * Computes the view and caret after a page key as a new MemoView and leaves its input unchanged.
 */
#include "views/memo/memo_page.h"

#include <algorithm>

namespace orv::views {

MemoView MemoPage(const std::vector<int>& lineLengths, const MemoView& view, int visibleRows, bool down) {
    const int lines = std::max<int>(1, static_cast<int>(lineLengths.size()));
    const int page = std::max(1, visibleRows - 1);
    const int lastTop = std::max(0, lines - std::max(1, visibleRows));
    const int step = down ? page : -page;
    MemoView v = view;
    // Paging down stops at lastTop, but a view already below it is not pulled back. With 50 lines
    // and 20 rows, top 20 goes to 30, not 39.
    v.firstLine = down ? std::min(view.firstLine + page, std::max(lastTop, view.firstLine))
                       : std::max(0, view.firstLine - page);
    v.caretLine = std::clamp(view.caretLine + step, 0, lines - 1);
    const int length = lineLengths.empty() ? 0 : lineLengths[static_cast<std::size_t>(v.caretLine)];
    v.caretColumn = std::min(view.caretColumn, length);
    return v;
}

}  // namespace orv::views
