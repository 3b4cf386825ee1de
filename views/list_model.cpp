/*
 * Keeps a cursor and a top item over a numbered list and turns keys and characters into moves or
 * into actions for the front end. NextItem and PrevItem are the basic steps; the paging and
 * scrolling methods reuse them by parking the cursor on an edge row and putting it back. Refresh
 * clamps the shared ListPosition onto the items, so methods that set the top freely call it
 * afterwards. Row reads that position, asks LineText for the item and lays the text out as cells.
 */
#include "views/list_model.h"

#include <algorithm>

#include "engine/cp932.h"

namespace orv::views {

void ListModel::Refresh(bool recount) {
    ListPosition& p = pos_;
    ++refreshes_;
    if (recount) p.ItemCount = CountItems();
    // A negative top goes first, because CursorItem is unsigned and a negative sum would look like
    // a huge item number.
    if (p.TopItem < 0) p.TopItem = 0;
    if (p.CursorItem() >= p.ItemCount) {
        if (p.ItemCount == 0) {
            p.TopItem = 0;
            p.CursorRow = 0;
        } else {
            // Puts the last item under the cursor, on the bottom row if the list fills the window.
            // With 50 items and 20 rows a cursor on item 55 gives top 30 and row 19; with 5 items
            // it gives top 0 and row 4.
            p.TopItem = p.ItemCount < p.VisibleRows ? 0 : static_cast<int64_t>(p.ItemCount - p.VisibleRows);
            p.CursorRow = static_cast<uint16_t>(p.ItemCount - static_cast<uint64_t>(p.TopItem) - 1);
        }
    }
    // The bar also stays while the top is not 0, so that the items above can still be reached when
    // the count alone would fit.
    p.ScrollBarShown = p.VisibleRows < p.ItemCount || p.TopItem != 0;
    p.PrevTopItem = p.TopItem;
    p.PrevCursorRow = p.CursorRow;
}

RowCells ListModel::Row(uint16_t row) {
    const ListPosition& p = pos_;
    RowCells cells;
    const uint64_t item = static_cast<uint64_t>(p.TopItem) + row;
    if (row >= p.VisibleRows || item >= p.ItemCount) {
        cells.attribute = kLineHidden;
        return cells;
    }
    std::string text;
    int attribute = LineText(item, text);
    if (attribute == kLineHidden) {
        cells.attribute = kLineHidden;
        return cells;
    }
    // The cursor row loses the attribute its kind gave it, even in an inactive window, where it is
    // drawn as a normal line.
    if (row >= p.HeaderRows && row == p.CursorRow) attribute = p.Active ? kLineCursor : kLineNormal;
    text = std::string(Cp932Prefix(text, p.Columns));
    // The length is taken before the padding, so that it counts real text only.
    cells.textLength = static_cast<int>(text.size());
    text.resize(p.Columns, ' ');
    cells.attribute = attribute;
    cells.attributes.assign(p.Columns, static_cast<uint8_t>(attribute));
    if (p.MatchItem == item + 1 && p.Columns > 0) {
        // A match that starts in the last column or beyond cannot be shown in place, so the right
        // edge is marked instead. With 80 columns a match at column 79 marks cells 77 to 79, while
        // one at column 78 is highlighted for at most 2 cells.
        if (p.MatchColumn + 1 >= p.Columns) {
            const size_t at = p.Columns < 3 ? 0 : p.Columns - 3u;
            const size_t n = std::min<size_t>(3, p.Columns - at);
            text.replace(at, n, std::string(">>>").substr(0, n));
            std::fill_n(cells.attributes.begin() + static_cast<long>(at), n, kCellMatch);
        } else {
            const size_t n = std::min<size_t>(p.MatchLength, p.Columns - p.MatchColumn);
            std::fill_n(cells.attributes.begin() + p.MatchColumn, n, kCellMatch);
        }
    }
    cells.text = std::move(text);
    return cells;
}

void ListModel::Resize(uint16_t rows, uint16_t columns) {
    ListPosition& p = pos_;
    p.Columns = columns;
    // The paging and scrolling code uses VisibleRows - 1 as the bottom row, so there must be at
    // least one row.
    if (rows == 0) rows = 1;
    if (rows != p.VisibleRows) {
        p.VisibleRows = rows;
        if (p.ItemCount <= rows) {
            // The row takes over the old top before the top is cleared; that keeps the cursor on
            // its item.
            p.CursorRow = static_cast<uint16_t>(p.CursorRow + p.TopItem);
            p.TopItem = 0;
        } else if (p.CursorRow >= rows) {
            // The top moves by as much as the cursor row loses. Shrinking to 10 rows with top 100
            // and row 20 gives top 111 and row 9, still item 120. The top must be changed first,
            // since it needs the old row.
            p.TopItem += p.CursorRow - (rows - 1);
            p.CursorRow = static_cast<uint16_t>(rows - 1);
        }
    }
    Refresh(true);
}

void ListModel::NextItem() {
    ListPosition& p = pos_;
    // MoreItems is asked only at the last counted item, and a kind may raise ItemCount in that
    // call.
    if (p.CursorItem() + 1 >= p.ItemCount && !MoreItems()) return;
    if (p.CursorRow + 1 < p.VisibleRows) ++p.CursorRow;
    else ++p.TopItem;
}

// The result tells where the top is now, so it is also true for a plain cursor move in a list that
// already stands at its top.
bool ListModel::PrevItem() {
    ListPosition& p = pos_;
    if (p.CursorRow > p.HeaderRows) --p.CursorRow;
    else if (p.TopItem > 0) --p.TopItem;
    return p.TopItem == 0;
}

void ListModel::PageDown() {
    ListPosition& p = pos_;
    const uint16_t saved = p.CursorRow;
    // With the cursor on the bottom row each NextItem scrolls instead of moving the cursor, and
    // its end check stops the list with the last item on that row. With 20 rows, one header row
    // and 100 items, top 0 becomes 19 and top 75 stops at 80.
    p.CursorRow = static_cast<uint16_t>(p.VisibleRows - 1);
    for (int i = p.HeaderRows; i < p.VisibleRows; ++i) NextItem();
    p.CursorRow = saved;
    Refresh(false);
}

bool ListModel::PageUp() {
    ListPosition& p = pos_;
    const uint16_t saved = p.CursorRow;
    // From the first row under the header each PrevItem scrolls, until the top is 0.
    p.CursorRow = p.HeaderRows;
    for (int i = p.HeaderRows; i < p.VisibleRows; ++i) PrevItem();
    p.CursorRow = saved;
    Refresh(p.TopItem == 0);
    return p.TopItem == 0;
}

void ListModel::ColumnLeft() {
    ListPosition& p = pos_;
    if (p.ColumnCount == 0) return;
    if (p.Column > 0) {
        --p.Column;
        return;
    }
    // The first item under the header has no item before it to wrap to, so the column stays at 0.
    if (p.CursorItem() <= p.HeaderRows) return;
    PrevItem();
    p.Column = static_cast<uint16_t>(p.ColumnCount - 1);
}

void ListModel::ColumnRight() {
    ListPosition& p = pos_;
    if (p.ColumnCount == 0) return;
    if (p.Column + 1 < p.ColumnCount) {
        ++p.Column;
        return;
    }
    // Without this check the column would jump back to 0 on the last item.
    if (p.CursorItem() + 1 >= p.ItemCount) return;
    NextItem();
    p.Column = 0;
}

void ListModel::GoToTop() {
    pos_.TopItem = 0;
    Refresh(true);
}

void ListModel::GoToBottom() {
    ListPosition& p = pos_;
    // The top comes from the old count; Refresh then recounts and corrects a cursor that falls
    // past the end. The cursor keeps its row and need not land on the last item.
    p.TopItem = p.ItemCount > p.VisibleRows ? static_cast<int64_t>(p.ItemCount - p.VisibleRows) : 0;
    Refresh(true);
}

void ListModel::LineUp() {
    if (PrevItem()) Refresh(true);
}

void ListModel::LineDown() { NextItem(); }

bool ListModel::ScrollLineUp() {
    ListPosition& p = pos_;
    const int64_t top = p.TopItem;
    const uint16_t row = p.CursorRow;
    // Parking the cursor under the header makes PrevItem scroll. With top 10 and row 5 the result
    // is top 9 and row 6, still item 15.
    p.CursorRow = p.HeaderRows;
    PrevItem();
    p.CursorRow = row;
    if (p.TopItem == top) return false;
    // The cursor keeps its item, unless that went below the window.
    if (p.CursorRow + 1 < p.VisibleRows) ++p.CursorRow;
    p.PrevTopItem = p.TopItem;
    p.PrevCursorRow = p.CursorRow;
    return true;
}

bool ListModel::ScrollLineDown() {
    ListPosition& p = pos_;
    const int64_t top = p.TopItem;
    const uint16_t row = p.CursorRow;
    p.CursorRow = static_cast<uint16_t>(p.VisibleRows - 1);
    NextItem();
    p.CursorRow = row;
    if (p.TopItem == top) return false;
    // A cursor already on the first item row cannot follow its item off the screen and takes the
    // next one.
    if (p.CursorRow > p.HeaderRows) --p.CursorRow;
    p.PrevTopItem = p.TopItem;
    p.PrevCursorRow = p.CursorRow;
    return true;
}

void ListModel::ShowMatch(uint64_t item, uint16_t column, uint16_t length) {
    ListPosition& p = pos_;
    p.MatchItem = item + 1;
    p.MatchColumn = column;
    p.MatchLength = length;
    GoToItem(item);
}

int ListModel::MinimumRows() const {
    const ListPosition& p = pos_;
    const uint64_t rows = p.HeaderRows + 2u;
    return static_cast<int>(p.ItemCount != 0 && p.ItemCount < rows ? p.ItemCount : rows);
}

void ListModel::GoToItem(uint64_t item) {
    ListPosition& p = pos_;
    if (item >= p.ItemCount) return;
    const uint64_t top = static_cast<uint64_t>(p.TopItem);
    // An item behind the header rows does not count as visible. For a visible item only the cursor
    // moves and no refresh is counted.
    if (item >= top + p.HeaderRows && item < top + p.VisibleRows) {
        p.CursorRow = static_cast<uint16_t>(item - top);
        return;
    }
    // With 30 rows and 1000 items, item 500 gives top 490 and row 10. Item 990 would give top 980,
    // which is cut to 970, so the cursor lands on row 20.
    int64_t t = static_cast<int64_t>(item) - p.VisibleRows / 3;
    const int64_t last = p.ItemCount > p.VisibleRows ? static_cast<int64_t>(p.ItemCount - p.VisibleRows) : 0;
    p.TopItem = std::clamp<int64_t>(t, 0, last);
    p.CursorRow = static_cast<uint16_t>(static_cast<int64_t>(item) - p.TopItem);
    Refresh(false);
}

void ListModel::ClickRow(uint16_t row) {
    ListPosition& p = pos_;
    if (row < p.HeaderRows || row >= p.VisibleRows) return;
    if (static_cast<uint64_t>(p.TopItem) + row >= p.ItemCount) return;
    p.CursorRow = row;
}

int ListModel::ScrollPosition() const {
    const ListPosition& p = pos_;
    // The test also keeps the divisor above zero. With 120 items and 20 rows, top 25 gives 25 *
    // 1000 / 100 = 250; a list that fits or shows its last page gives 1000.
    if (p.VisibleRows + static_cast<uint64_t>(p.TopItem) < p.ItemCount)
        return static_cast<int>(static_cast<uint64_t>(p.TopItem) * 1000 / (p.ItemCount - p.VisibleRows));
    return 1000;
}

void ListModel::ScrollToPosition(int perMille) {
    ListPosition& p = pos_;
    perMille = std::clamp(perMille, 0, 1000);
    if (p.VisibleRows >= p.ItemCount) p.TopItem = 0;
    else p.TopItem = static_cast<int64_t>(static_cast<uint64_t>(perMille) * (p.ItemCount - p.VisibleRows) / 1000);
    Refresh(false);
}

ViewActions ListModel::FunctionKey(int n, int modifiers) {
    const bool ctrl = (modifiers & kModCtrl) != 0;
    switch (n) {
    case 1: return {ViewAction::Frame(kFrameToggleMaximize)};
    case 2: return {ViewAction::Frame(ctrl ? kFramePreviousWindow : kFrameNextWindow)};
    case 4: return {ViewAction::Frame(ctrl ? kFrameFindNext : kFrameFind)};
    case 5: return {ViewAction::RunKeyAction(kRunKeyGo)};
    case 8: return {ViewAction::RunKeyAction(kRunKeyTrace)};
    case 10: return {ViewAction::RunKeyAction(kRunKeyStep)};
    default: return {};
    }
}

ViewActions ListModel::Key(ListKey key, int modifiers) {
    // Ctrl+Alt keys are the frame's window shortcuts.
    if ((modifiers & (kModCtrl | kModAlt)) == (kModCtrl | kModAlt)) return {};
    switch (key) {
    case ListKey::Up: LineUp(); return {};
    case ListKey::Down: LineDown(); return {};
    case ListKey::Left: ColumnLeft(); return {};
    case ListKey::Right: ColumnRight(); return {};
    case ListKey::PageUp: PageUp(); return {};
    case ListKey::PageDown: PageDown(); return {};
    case ListKey::Home: return {ViewAction::Frame(kFrameActivateCode)};
    case ListKey::Insert:
        if (modifiers & kModCtrl) return {ViewAction::Frame(kFramePageCopy)};
        return InsertKey();
    case ListKey::Delete: return DeleteKey();
    case ListKey::Enter: return SelectItem();
    case ListKey::Escape: return {ViewAction::RunKeyAction(kRunKeyBreak)};
    case ListKey::F10:
        // Alt+F10 opens the window's menu in every window, as in the code
        // window; it never runs the target.
        if (modifiers == kModAlt) return {ViewAction::Frame(kFrameKeyboardMenu)};
        // The History window keeps F10 for its popup menu.
        if (kind_ == kHistoryKind) return {ViewAction::Frame(kFramePopupMenu)};
        return FunctionKey(10, modifiers);
    default:
        // This relies on F1 to F10 standing next to each other in ListKey: F7 is six after F1 and
        // gives 7.
        return FunctionKey(static_cast<int>(key) - static_cast<int>(ListKey::F1) + 1, modifiers);
    }
}

ViewActions ListModel::Char(int ch) {
    const bool quoted = pos_.QuotePrefix;
    // The prefix is cleared before the switch, so it holds for exactly one character, whatever
    // that is; only another ^Q sets it again.
    pos_.QuotePrefix = false;
    switch (ch) {
    case 5: LineUp(); return {};
    case 24: LineDown(); return {};
    case 19: ColumnLeft(); return {};
    case 4: ColumnRight(); return {};
    case 18:
        if (quoted) GoToTop();
        else PageUp();
        return {};
    case 3:
        if (quoted) GoToBottom();
        else PageDown();
        return {};
    case 17: pos_.QuotePrefix = true; return {};
    case 6: return {ViewAction::Frame(kFrameFind)};
    case 12: return {ViewAction::Frame(kFrameFindNext)};
    case 13: return SelectItem();
    case 15: return {ViewAction::Frame(kFrameNextWindow)};
    case 2: return {ViewAction::Frame(kFramePreviousWindow)};
    case 27: return {ViewAction::RunKeyAction(kRunKeyBreak)};
    default: return Character(ch);
    }
}

}  // namespace orv::views
