// The mouse selection of every debugger window: a press arms it, five
// heartbeat ticks later it starts, dragging within the press row selects a
// band widened to whole words, leaving the row selects whole rows (the
// window scrolling when the pointer is beyond its edge, also while it stays
// there), and releasing the button copies the selection to the clipboard.
// The page copy runs the same machine over every visible row at once.
#include <QMouseEvent>
#include <cstdlib>
#include <new>

#include "engine/host/host_services.h"
#include "engine/host/host_text.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/vq_frame.h"
#include "ui/windows/cell_grid.h"
#include "ui/windows/key_codes.h"
#include "ui/windows/vq_window.h"
#include "views/frame/window_kind.h"
#include "views/frame/window_side_state.h"

namespace orv::ui {

namespace {

constexpr uint16_t kStateMask = 0x3FFF;
constexpr uint16_t kArmed = 1;
constexpr uint16_t kInside = 2;
constexpr uint16_t kBelow = 4;
constexpr uint16_t kAbove = 8;
// States are compared as whole values, not bit by bit: 10 shares bits with kInside (2) and kAbove
// (8), so testing single bits would take an ending selection for either.
constexpr uint16_t kEnding = 10;
// Ticks a press is held before the selection starts.
constexpr uint32_t kStartTicks = 5;
// Not a real column: TrackSelection takes it as the order to finish and ignores the row passed
// with it.
constexpr int kEndColumn = 0x7FFF;

// Drops the first (front) or the last line of a block of CR LF lines.
void DropLine(std::string& block, bool front) {
    if (front) {
        const size_t end = block.find("\r\n");
        block.erase(0, end == std::string::npos ? block.size() : end + 2);
        return;
    }
    if (block.size() < 2) {
        block.clear();
        return;
    }
    // The search starts before the block's own closing CR LF: in "ab\r\ncd\r\n", eight bytes long,
    // it looks back from position 5, finds the break at 2 and cuts at 4. For a two-byte block, one
    // empty line, size minus 3 wraps around, so the size test forces the cut to 0.
    const size_t start = block.rfind("\r\n", block.size() - 3);
    block.erase(start == std::string::npos || block.size() < 3 ? 0 : start + 2);
}

}  // namespace

// The windows share one selection state, so the owner has to be checked before a window reads the
// band or the block as its own.
SelectionShared& Selection() {
    static SelectionShared shared;
    return shared;
}

bool TVQWindow::Selecting() const {
    return Selection().owner == this && (selection_ & kStateMask) != 0 && (selection_ & kStateMask) != kArmed;
}

void TVQWindow::MouseMoved(QMouseEvent* event) {
    const uint16_t state = selection_ & kStateMask;
    if (state == kArmed) {
        SelectStep();
        return;
    }
    if (state != kInside && state != kBelow && state != kAbove) return;
    if ((event->buttons() & Qt::LeftButton) == 0) {
        selection_ = kEnding;
        SelectStep();
        return;
    }
    const QPoint at = event->position().toPoint();
    int column = at.x() < 0 ? -1 : at.x() / cells_.width;
    const int row = at.y() < 0 ? -1 : at.y() / cells_.height;
    if (const int prefix = SelectionPrefix(); prefix > 0 && column < prefix) column = prefix;
    const bool outside = row < 0 || row >= rows_;
    // Kept even when the call returns just below: SelectStep passes this column on while the
    // pointer rests outside.
    trackColumn_ = column;
    // Outside, the heartbeat keeps the selection going.
    if ((state == kBelow || state == kAbove) && outside) return;
    TrackSelection(column, row);
    // TrackSelection goes idle when memory runs out; setting a state after that would revive a
    // selection already given up.
    if ((selection_ & kStateMask) == 0) return;
    selection_ = row < 0 ? kAbove : row >= rows_ ? kBelow : kInside;
}

void TVQWindow::MouseReleased(QMouseEvent* event) {
    EvLButtonUp(event->position().toPoint(), orv::ui::ModifierWord(event->modifiers()));
    // Read after EvLButtonUp, so a change made there counts. The owner is cleared before the last
    // step, so the closing redraw finds no band. A press still armed is dropped without copying.
    const uint16_t state = selection_ & kStateMask;
    if (Selection().owner == this) Selection().owner = nullptr;
    if (state == kInside || state == kBelow || state == kAbove) {
        selection_ = kEnding;
        SelectStep();
    } else if (state == kArmed) {
        selection_ = kSelectionIdle;
    }
}

void TVQWindow::SelectStep() {
    SelectionShared& sel = Selection();
    switch (selection_ & kStateMask) {
    case kArmed: {
        // A press at tick 100 starts nothing before tick 105, so a short click leaves the
        // clipboard alone.
        if (WindowSide().HeartbeatTicks - activationTime_ < kStartTicks) return;
        if (const int prefix = SelectionPrefix(); prefix > 0 && pressColumn_ < prefix) return;
        SelectionBegin();
        // On this path the memo window gets only SelectionBegin; the shared band and block are not
        // used for it.
        if (kind_ == kWindowMemo) {
            selection_ = kSelectionIdle;
            sel.owner = nullptr;
            return;
        }
        sel.owner = this;
        sel.multiRow = false;
        sel.block.clear();
        sel.currentRow = pressRow_;
        sel.scrolled = 0;
        trackColumn_ = pressColumn_;
        TrackSelection(pressColumn_, pressRow_);
        // Still armed means the first tracking went through; after a memory error the state is
        // idle and must stay so.
        if ((selection_ & kStateMask) == kArmed) selection_ = kInside;
        return;
    }
    // Row rows_ is one below the last visible row, and -1 is one above the first, so each of these
    // calls asks for one more line and scrolls at most once.
    case kBelow: TrackSelection(trackColumn_, rows_); return;
    case kAbove: TrackSelection(trackColumn_, -1); return;
    case kEnding: TrackSelection(kEndColumn, 0); return;
    default: return;
    }
}

std::string TVQWindow::RowLine(int row) {
    const int length = std::clamp(PrepareRow(row), 0, SharedRowBuffers::kSize);
    const uint8_t* text = SharedRows().text.data();
    int end = 0;
    while (end < length && text[end] != 0) ++end;
    const int prefix = std::min(SelectionPrefix(), end);
    std::string line(reinterpret_cast<const char*>(text) + prefix, static_cast<size_t>(end - prefix));
    line += "\r\n";
    return line;
}

// Works on the row last prepared in the shared buffers, so the press row must be prepared first.
// In "mov ax,bx" a press on column 5 covers 5 to 6 and widens to 4 to 6, "ax"; dragging on to
// column 7 gives 4 to 9, "ax,bx". Runs of blanks widen as words do, class 3 does not.
void TVQWindow::WidenBand(int column) {
    SelectionShared& sel = Selection();
    const auto& text = SharedRows().text;
    const int limit = std::clamp(columns_, 1, SharedRowBuffers::kSize);
    // Where each character starts: two-byte characters are taken whole and
    // never widened over.
    std::vector<uint8_t> starts(static_cast<size_t>(limit) + 1, 0);
    std::vector<uint8_t> single(static_cast<size_t>(limit), 0);
    for (int c = 0; c < limit;) {
        const int length = IsLeadByte(text[static_cast<size_t>(c)]) && c + 1 < limit ? 2 : 1;
        starts[static_cast<size_t>(c)] = 1;
        single[static_cast<size_t>(c)] = length == 1;
        c += length;
    }
    starts[static_cast<size_t>(limit)] = 1;
    column = std::max(column, 0);
    int lo = std::min({pressColumn_, column, limit - 1});
    int hi = std::min(std::max(pressColumn_, column), limit - 1);
    while (lo > 0 && !starts[static_cast<size_t>(lo)]) --lo;
    int end = hi + 1;
    while (end < limit && !starts[static_cast<size_t>(end)]) ++end;
    const auto cls = [&](int c) { return CharClass(text[static_cast<size_t>(c)]); };
    if (single[static_cast<size_t>(lo)] && cls(lo) != 3)
        while (lo > 0 && single[static_cast<size_t>(lo - 1)] && cls(lo - 1) == cls(lo)) --lo;
    const int last = end - 1;
    if (single[static_cast<size_t>(last)] && cls(last) != 3)
        while (end < limit && single[static_cast<size_t>(end)] && cls(end) == cls(last)) ++end;
    sel.bandStart = lo;
    sel.bandEnd = end;
}

void TVQWindow::RedrawRow(int row) {
    if (row < 0 || row >= rows_) return;
    PrepareRow(row);
    DrawRow(row);
}

void TVQWindow::TrackSelection(int column, int row) {
    SelectionShared& sel = Selection();
    activationTime_ = WindowSide().HeartbeatTicks;
    if (column == kEndColumn) {
        EndSelection();
        return;
    }
    try {
        const int press = pressRow_;
        // Rows are compared as content rows, counted from the window as it stood at the press:
        // after three lines scrolled down, window row 9 is content row 12.
        const int target = row + sel.scrolled;
        if (target == press) {
            // Back on the press row: a band of it again.
            if (sel.multiRow) {
                const int from = std::min(press, sel.currentRow);
                const int to = std::max(press, sel.currentRow);
                // The state must say single row before the redraw, since SelectedBand decides from
                // it which rows are still highlighted.
                sel.multiRow = false;
                std::string().swap(sel.block);
                sel.currentRow = press;
                for (int r = from; r <= to; ++r) RedrawRow(r - sel.scrolled);
            }
            PrepareRow(press - sel.scrolled);
            WidenBand(column);
            RedrawRow(press - sel.scrolled);
            grid_->update();
            return;
        }
        if (!sel.multiRow) {
            sel.multiRow = true;
            sel.currentRow = press;
            sel.block = RowLine(press - sel.scrolled);
            RedrawRow(press - sel.scrolled);
        }
        const bool pageCopy = (selection_ & kSelectionPageCopy) != 0;
        while (sel.currentRow != target) {
            const int step = target > sel.currentRow ? 1 : -1;
            const int next = sel.currentRow + step;
            bool scrolled = false;
            if (next - sel.scrolled >= rows_) {
                // Counted before the scroll because rows drawn during it look up their highlight
                // through this number; if nothing could scroll, it is taken back and the walk
                // stops.
                ++sel.scrolled;
                if (!ScrollLineDown()) {
                    --sel.scrolled;
                    break;
                }
                scrolled = true;
            } else if (next - sel.scrolled < 0) {
                --sel.scrolled;
                if (!ScrollLineUp()) {
                    ++sel.scrolled;
                    break;
                }
                scrolled = true;
            }
            // Walking row by row keeps the block in top to bottom order, one line gained or lost
            // per step. With the press on 5 and the selection down to 8, moving to 6 drops the
            // lines of 8 and then 7 from the end; above the press, going down drops from the
            // front.
            const bool away = std::abs(next - press) > std::abs(sel.currentRow - press);
            const int left = sel.currentRow;
            if (away) {
                const std::string line = RowLine(next - sel.scrolled);
                if (step > 0) sel.block += line;
                else sel.block.insert(0, line);
                sel.currentRow = next;
                RedrawRow(next - sel.scrolled);
            } else {
                // The row left behind is no longer selected.
                DropLine(sel.block, step > 0);
                sel.currentRow = next;
                RedrawRow(left - sel.scrolled);
            }
            // One scrolled line per call, and the next heartbeat brings the next. The page copy
            // has to reach its last row in a single call.
            if (scrolled && !pageCopy) break;
        }
        grid_->update();
    } catch (const std::bad_alloc&) {
        SelectionMemoryError();
    }
}

void TVQWindow::EndSelection() {
    SelectionShared& sel = Selection();
    selection_ = kSelectionIdle;
    SelectionEnd();
    std::string text;
    if (sel.multiRow) {
        text.swap(sel.block);
        sel.multiRow = false;
        InvalidateWindow();
    } else {
        const int row = pressRow_ - sel.scrolled;
        if (row >= 0 && row < rows_) {
            // Prepared again because the shared buffers may hold another row by now. When the
            // press row has scrolled out of view, the text stays empty.
            PrepareRow(row);
            const uint8_t* cells = SharedRows().text.data();
            for (int c = sel.bandStart; c < sel.bandEnd && cells[c] != 0; ++c) text += static_cast<char>(cells[c]);
        }
        sel.bandStart = sel.bandEnd = columns_;
        sel.currentRow = 0;
        RedrawRow(row);
        grid_->update();
    }
    if (sel.owner == this) sel.owner = nullptr;
    if (HostServices* host = frame_.Services().host) host->SetClipboardText(text);
}

void TVQWindow::SelectionMemoryError() {
    SelectionShared& sel = Selection();
    // The block's memory is released before the message box needs any.
    std::string().swap(sel.block);
    sel.multiRow = false;
    if (HostServices* host = frame_.Services().host)
        host->MessageBox(Utf8ToCp932("メモリが確保できません"), "Memory Error", MbIconExclamation | MbTaskModal);
    selection_ = kSelectionIdle;
    if (sel.owner == this) sel.owner = nullptr;
    SelectionEnd();
    InvalidateWindow();
}

bool TVQWindow::SelectedBand(int row, int& first, int& end) const {
    const SelectionShared& sel = Selection();
    if (sel.owner != this || (selection_ & kStateMask) == 0) return false;
    const int content = row + sel.scrolled;
    if (sel.multiRow) {
        if (content < std::min(pressRow_, sel.currentRow) || content > std::max(pressRow_, sel.currentRow)) return false;
        first = 0;
        end = columns_;
    } else {
        if (content != pressRow_) return false;
        first = sel.bandStart;
        end = sel.bandEnd;
    }
    return end > first;
}

void TVQWindow::DrawSelectionBand(int row) {
    int first = 0, end = 0;
    // Draws from the shared buffers, so it must run while they still hold this row, as it does in
    // DrawRow.
    if (SelectedBand(row, first, end)) DrawCells(row, first, end, true);
}

void TVQWindow::CmPageCopy() {
    SelectionShared& sel = Selection();
    SelectionBegin();
    sel.owner = this;
    sel.multiRow = false;
    sel.block.clear();
    sel.scrolled = 0;
    sel.currentRow = 0;
    pressColumn_ = 0;
    pressRow_ = 0;
    // The state must be non-zero for the highlight to draw. TrackSelection is called directly,
    // past the wait in SelectStep: first for the press row, then to walk to the last visible row;
    // the ending state then copies the text.
    selection_ = kArmed;
    TrackSelection(0, 0);
    selection_ = kSelectionPageCopy | kInside;
    TrackSelection(0, rows_ - 1);
    selection_ = kEnding;
    SelectStep();
}

}  // namespace orv::ui
