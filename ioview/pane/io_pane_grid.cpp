// The pane's grid: its planes, the writer the composition uses, painting by
// changed runs, and scrolling.
#include <algorithm>
#include <new>

#include "ioview/io_access.h"
#include "ioview/io_core.h"
#include "ioview/io_state.h"
#include "ioview/pane/io_pane_internal.h"

namespace orv {

namespace {

// A cell that was never painted (or scrolled in) differs from every cell.
constexpr uint8_t kUnpainted = 0xFF;

size_t CellIndex(int column, int row) {
    // Row-major index: column 5 of row 2 is 2 * 200 + 5 = 405. There is no range check here, so
    // callers must stay within the 200 by 200 grid.
    return static_cast<size_t>(row) * kIOPaneColumns + static_cast<size_t>(column);
}

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// The furthest left edge that still fills the pane: a used width of 90 with 60 columns visible
// gives 30. It is 0 when everything fits or nothing is selected.
int ColumnRange() {
    const IOPaneState& p = Pane();
    if (p.Selection == kIOSelectNone) return 0;
    return std::max(0, static_cast<int>(p.UsedWidth) - static_cast<int>(p.VisibleColumns));
}

int RowRange() {
    const IOPaneState& p = Pane();
    if (p.Selection == kIOSelectNone) return 0;
    return std::max(0, static_cast<int>(p.UsedHeight) - static_cast<int>(p.VisibleRows));
}

// Moves the painted planes with the content, so that a scroll repaints only
// the cells scrolled in.
void ShiftPainted(int columns, int rows) {
    IOPaneState& p = Pane();
    if (columns == 0 && rows == 0) return;
    // The shift adds up even without planes, and stays pending until IOPaneTakeScrollShift or
    // IOPaneResize zeroes it.
    p.PendingShiftColumns += columns;
    p.PendingShiftRows += rows;
    if (!p.Planes) return;
    IOPanePlanes& pl = *p.Planes;
    // Both planes are copied first because the loop writes in place; it would otherwise read cells
    // that it had already overwritten.
    const auto oldChars = pl.PaintedChars;
    const auto oldAttrs = pl.PaintedAttrs;
    for (int r = 0; r < kIOPaneRows; ++r) {
        for (int c = 0; c < kIOPaneColumns; ++c) {
            // Each cell takes what stood columns to the right and rows below, so a positive shift
            // moves the picture left and up. With columns = 3, cell 0 takes cell 3, and the last
            // three columns have no source and become unpainted.
            const int fromColumn = c + columns;
            const int fromRow = r + rows;
            const bool inside = fromColumn >= 0 && fromColumn < kIOPaneColumns && fromRow >= 0 && fromRow < kIOPaneRows;
            pl.PaintedChars[CellIndex(c, r)] = inside ? oldChars[CellIndex(fromColumn, fromRow)] : 0;
            pl.PaintedAttrs[CellIndex(c, r)] = inside ? oldAttrs[CellIndex(fromColumn, fromRow)] : kUnpainted;
        }
    }
}

void ScrollTo(int column, int row) {
    IOPaneState& p = Pane();
    // Clamping comes before the difference is taken, so the painted planes shift only by the
    // distance really moved. A request past the end, made when already at the end, gives a shift
    // of 0.
    column = Clamp(column, 0, ColumnRange());
    row = Clamp(row, 0, RowRange());
    const int dc = column - p.ScrollColumn;
    const int dr = row - p.ScrollRow;
    p.ScrollColumn = static_cast<uint16_t>(column);
    p.ScrollRow = static_cast<uint16_t>(row);
    ShiftPainted(dc, dr);
}

}  // namespace

IOPaneState& Pane() { return IoView().pane; }

bool IOPaneCreate() {
    IOPaneState& p = Pane();
    // Everything is reset, the selection and the visible size included, so IOPaneResize has to run
    // after this before any cell counts as visible.
    p = IOPaneState{};
    p.Planes.reset(new (std::nothrow) IOPanePlanes);
    if (!p.Planes) {
        p.AllocError = 1;
        return false;
    }
    p.Planes->Chars.fill(' ');
    // The attribute alone marks a cell as unpainted, so the first IOPaneChangedRuns reports every
    // visible cell.
    p.Planes->PaintedAttrs.fill(kUnpainted);
    return true;
}

// Assigning a fresh state frees the planes through their unique_ptr and also drops a recorded
// allocation error.
void IOPaneDestroy() { Pane() = IOPaneState{}; }

bool PanePlanesReady() { return Pane().Planes != nullptr; }

void ClearPlanes() {
    IOPaneState& p = Pane();
    if (!p.Planes) return;
    // The painted planes stay as they are, so clearing and rewriting the same text yields no
    // changed runs.
    p.Planes->Chars.fill(' ');
    p.Planes->Attrs.fill(kIOAttrNormal);
}

void PutText(int column, int row, std::string_view text, uint8_t attr) {
    IOPaneState& p = Pane();
    // Text that starts left of or above the grid is dropped whole, not clipped to its visible
    // part.
    if (column < 0 || row < 0 || text.empty()) return;
    if (p.Copying) {
        if (row >= p.CopyLines || column >= p.CopyLineWidth) return;
        const std::string_view cut = Cp932Prefix(text, static_cast<size_t>(p.CopyLineWidth - column));
        // Each line of the block is two bytes longer than its text, for the CR and LF. With a line
        // width of 40, column 5 of row 2 lands at 2 * 42 + 5 = 89.
        const size_t at = static_cast<size_t>(row) * (p.CopyLineWidth + 2u) + static_cast<size_t>(column);
        // As many bytes go out as come in, so the block keeps its size and the offsets of later
        // lines hold.
        p.CopyBlock.replace(at, cut.size(), cut);
        return;
    }
    if (!p.Planes || row >= kIOPaneRows || column >= kIOPaneColumns) return;
    const std::string_view cut = Cp932Prefix(text, static_cast<size_t>(kIOPaneColumns - column));
    for (size_t i = 0; i < cut.size(); ++i) {
        const size_t cell = CellIndex(column + static_cast<int>(i), row);
        p.Planes->Chars[cell] = static_cast<uint8_t>(cut[i]);
        p.Planes->Attrs[cell] = attr;
    }
    // The extent only grows here, and ResetExtent brings it back. The scroll ranges and the size
    // of a page copy follow from it.
    p.UsedWidth = static_cast<uint16_t>(std::max<size_t>(p.UsedWidth, column + cut.size()));
    p.UsedHeight = static_cast<uint16_t>(std::max(static_cast<int>(p.UsedHeight), row + 1));
}

void ResetExtent() {
    IOPaneState& p = Pane();
    p.UsedWidth = 1;
    p.UsedHeight = 1;
    // An extent of one cell leaves no range to scroll, and going through ScrollTo records the way
    // back as a pending shift.
    ScrollTo(0, 0);
}

void ScrollToShow(int column, int row, int width) {
    const IOPaneState& p = Pane();
    int c = p.ScrollColumn;
    int r = p.ScrollRow;
    // The right edge is fitted first and the left edge second, so the start wins when the cells
    // are wider than the pane. With 20 columns visible from 0, column 30 and width 5 scroll to 15;
    // column 10 and width 30 give 20 first, then 10.
    if (column + width > c + p.VisibleColumns) c = column + width - p.VisibleColumns;
    if (column < c) c = column;
    if (row >= r + p.VisibleRows) r = row - p.VisibleRows + 1;
    if (row < r) r = row;
    ScrollTo(c, r);
}

uint8_t IOPaneCharAt(int column, int row) {
    const IOPaneState& p = Pane();
    if (!p.Planes || column < 0 || row < 0 || column >= kIOPaneColumns || row >= kIOPaneRows) return ' ';
    return p.Planes->Chars[CellIndex(column, row)];
}

uint8_t IOPaneAttrAt(int column, int row) {
    const IOPaneState& p = Pane();
    if (!p.Planes || column < 0 || row < 0 || column >= kIOPaneColumns || row >= kIOPaneRows) return kIOAttrNormal;
    return p.Planes->Attrs[CellIndex(column, row)];
}

std::string IOPaneRowText(int row) {
    std::string text;
    for (int c = 0; c < kIOPaneColumns; ++c) text.push_back(static_cast<char>(IOPaneCharAt(c, row)));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

uint16_t IOPaneUsedWidth() { return Pane().UsedWidth; }
uint16_t IOPaneUsedHeight() { return Pane().UsedHeight; }

std::string IOPaneErrorText() {
    // A failed allocation in IOPaneCreate takes precedence over the definition file's error
    // message.
    if (Pane().AllocError) return std::string(IoStringEntry(str::kIoMemoryFull));
    return GuardedIODefErrorMessage();
}

// Compares the visible part of the grid with the painted planes and returns the differing
// stretches, in pane coordinates. The painted planes are updated on the way, so the caller must
// paint every run it gets: a second call without changes returns none.
std::vector<IOPaneRun> IOPaneChangedRuns() {
    std::vector<IOPaneRun> runs;
    IOPaneState& p = Pane();
    if (!p.Planes) return runs;
    IOPanePlanes& pl = *p.Planes;
    const int rows = std::min<int>(p.VisibleRows, kIOPaneRows - p.ScrollRow);
    const int columns = std::min<int>(p.VisibleColumns, kIOPaneColumns - p.ScrollColumn);
    for (int vr = 0; vr < rows; ++vr) {
        const int gr = vr + p.ScrollRow;
        // Character boundaries are found from the row's start, so a two-byte
        // character cut by the left edge shows as a blank.
        int gc = 0;
        int open = -1;  // the run that the next changed cell may extend
        // Extends the open run, or starts a new one when none is open or the attribute differs.
        // The run is held by index because push_back may move the vector's elements.
        auto add = [&](int vc, uint8_t attr, std::string_view bytes) {
            if (open < 0 || runs[static_cast<size_t>(open)].Attr != attr) {
                runs.push_back({vc, vr, attr, {}});
                open = static_cast<int>(runs.size()) - 1;
            }
            runs[static_cast<size_t>(open)].Text.append(bytes);
        };
        while (gc < p.ScrollColumn + columns) {
            const uint8_t c = pl.Chars[CellIndex(gc, gr)];
            // A lead byte in the grid's last column has no second cell and counts as one wide,
            // which keeps gc + 1 inside the row.
            const int width = IsCp932Lead(c) && gc + 1 < kIOPaneColumns ? 2 : 1;
            const int vc = gc - p.ScrollColumn;
            const uint8_t attr = pl.Attrs[CellIndex(gc, gr)];
            if (vc < 0) {
                // True only for a two-byte character that starts one column left of the pane. With
                // ScrollColumn 3 and a character in columns 2 and 3, vc is -1: pane column 0
                // becomes a blank and the scan goes on at column 4.
                if (vc + width > 0) {
                    // The second half of a character begun left of the pane
                    // shows as a blank.
                    const size_t view = CellIndex(0, vr);
                    const bool changed = pl.PaintedChars[view] != ' ' || pl.PaintedAttrs[view] != attr;
                    pl.PaintedChars[view] = ' ';
                    pl.PaintedAttrs[view] = attr;
                    if (changed) add(0, attr, " ");
                }
                gc += width;
                continue;
            }
            bool changed = false;
            // Both halves are compared and recorded together, so a change in either repaints the
            // whole character. One that begins in the last visible column also records the cell
            // beyond it, hence the check against the grid width.
            for (int i = 0; i < width && vc + i < kIOPaneColumns; ++i) {
                const size_t view = CellIndex(vc + i, vr);
                const size_t grid = CellIndex(gc + i, gr);
                changed = changed || pl.PaintedChars[view] != pl.Chars[grid] || pl.PaintedAttrs[view] != pl.Attrs[grid];
                pl.PaintedChars[view] = pl.Chars[grid];
                pl.PaintedAttrs[view] = pl.Attrs[grid];
            }
            if (changed) {
                add(vc, attr, std::string_view(reinterpret_cast<const char*>(&pl.Chars[CellIndex(gc, gr)]),
                                               static_cast<size_t>(width)));
            } else {
                // An unchanged cell closes the run, since a run's text must stand in adjoining
                // cells from its start column.
                open = -1;
            }
            gc += width;
        }
    }
    return runs;
}

void IOPaneRepaintAll() {
    IOPaneState& p = Pane();
    if (!p.Planes) return;
    // With nothing selected the grid is blanked too, so the repaint wipes the old content.
    if (p.Selection == kIOSelectNone) ClearPlanes();
    p.Planes->PaintedAttrs.fill(kUnpainted);
}

// Hands over the scrolling summed since the last call and zeroes it: line steps of 1 and 3 come
// out as one shift of 4. The painted planes have already moved by this amount, so the picture must
// move too before the changed runs fit it.
IOPaneShift IOPaneTakeScrollShift() {
    IOPaneState& p = Pane();
    const IOPaneShift shift{p.PendingShiftColumns, p.PendingShiftRows};
    p.PendingShiftColumns = 0;
    p.PendingShiftRows = 0;
    return shift;
}

void IOPaneResize(int columns, int rows) {
    IOPaneState& p = Pane();
    // The visible size must be set before ScrollTo, which derives its limits from it. With a used
    // height of 50 and ScrollRow 30, growing to 40 rows pulls the scroll row back to 10.
    p.VisibleColumns = static_cast<uint16_t>(Clamp(columns, 0, kIOPaneColumns));
    p.VisibleRows = static_cast<uint16_t>(Clamp(rows, 0, kIOPaneRows));
    ScrollTo(p.ScrollColumn, p.ScrollRow);
    IOPaneCompose();
    IOPaneRepaintAll();
    // The whole pane is due for repainting, so moving the old picture first would serve no
    // purpose.
    p.PendingShiftColumns = 0;
    p.PendingShiftRows = 0;
}

IOPaneScrollState IOPaneScrollInfo() {
    const IOPaneState& p = Pane();
    return {p.ScrollColumn, p.ScrollRow, ColumnRange(), RowRange()};
}

void IOPaneScroll(bool vertical, IOScrollAction action, int thumb) {
    const IOPaneState& p = Pane();
    const int position = vertical ? p.ScrollRow : p.ScrollColumn;
    // At least 1, so that the page actions still ask for a move while no cells are visible.
    const int page = std::max(1, static_cast<int>(vertical ? p.VisibleRows : p.VisibleColumns));
    const int range = vertical ? RowRange() : ColumnRange();
    // The target may lie outside the range, as with position - 1 at 0; ScrollTo clamps it.
    int to = position;
    switch (action) {
    case IOScrollAction::LineBack: to = position - 1; break;
    case IOScrollAction::LineForward: to = position + 1; break;
    case IOScrollAction::PageBack: to = position - page; break;
    case IOScrollAction::PageForward: to = position + page; break;
    case IOScrollAction::Start: to = 0; break;
    case IOScrollAction::End: to = range; break;
    case IOScrollAction::Thumb: to = thumb; break;
    }
    if (vertical) {
        ScrollTo(p.ScrollColumn, to);
    } else {
        ScrollTo(to, p.ScrollRow);
    }
}

}  // namespace orv
