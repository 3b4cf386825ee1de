/*
 * Keeps the text screen as two-byte cells (character, then attribute) and a byte ring with the
 * console's past output. ConsoleOutChar sends a byte through ScreenPutChar, which writes the cell,
 * moves the cursor and widens a dirty rectangle, and then into the ring. Scrolling and relayout go
 * the other way: DrawRingLine replays ring bytes through ScreenPutChar. Cursor and row bounds in
 * the shared state belong to the current region, with the other regions parked in RegionSlots, so
 * a region must be switched in before it is drawn to. AllocConsoleBuffers comes first; until then
 * cell and ring writes do nothing.
 */
#include "engine/console/screen.h"

#include <algorithm>
#include <cstring>

#include "engine/console/input_poll.h"
#include "engine/console/line_editor.h"
#include "engine/cp932.h"
#include "engine/error_state.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup_options.h"
#include "views/code/code_area.h"
#include "target/memory/memory_commands.h"
#include "target/trace/trace_display.h"

namespace orv {

namespace {

ScreenState& Scr() { return Screen(); }

bool HaveCells() { return !Scr().ScreenCells.empty(); }

// The offset counts bytes, not cells, and is not checked here; callers test HaveCells and the
// bounds first.
uint8_t* CellPtr(uint32_t offset) { return Scr().ScreenCells.data() + offset; }

// CursorOffset is derived from column and row, so it has to be recomputed after either one
// changes.
void UpdateCursorOffset() {
    auto& s = Scr();
    s.CursorOffset = CellOffset(s.CursorColumn, s.CursorRow);
}

// Writes one cell when the screen exists and the cell lies on it.
void PutCell(int column, int row, uint8_t ch, uint8_t attr) {
    if (!HaveCells() || column < 0 || column >= kScreenMaxColumns || row < 0 || row >= kScreenMaxRows) return;
    uint8_t* p = CellPtr(CellOffset(column, row));
    p[0] = ch;
    p[1] = attr;
}

// The end row is exclusive. Output outside the bounds still moves the cursor but leaves the cells
// alone.
bool RowInRegion(int row) {
    auto& s = Scr();
    return row >= s.RegionFirstRow && row < s.RegionEndRow;
}

// TextAttribute can be -1 while a colour selector is awaited; ScreenPutChar settles that before it
// asks for the attribute here.
uint8_t CurrentAttribute() { return static_cast<uint8_t>(Scr().TextAttribute); }

// Bounds of a region whether or not it is the current one.
void SetRegionBounds(int region, int first, int end) {
    auto& s = Scr();
    // The current region's bounds live in RegionFirstRow and RegionEndRow. Its slot is stale until
    // the next switch overwrites it, so a change written there would be lost.
    if (s.CurrentRegion == region) {
        s.RegionFirstRow = static_cast<uint16_t>(first);
        s.RegionEndRow = static_cast<uint16_t>(end);
    } else {
        s.RegionSlots[region].FirstRow = static_cast<uint16_t>(first);
        s.RegionSlots[region].EndRow = static_cast<uint16_t>(end);
    }
}

uint16_t& RegionCursorRow(int region) {
    auto& s = Scr();
    return s.CurrentRegion == region ? s.CursorRow : s.RegionSlots[region].CursorRow;
}

// Ring positions wrap at kOutputRingSize. RingPrev adds the size before subtracting, so position 0
// steps back to the last byte instead of underflowing.
uint32_t RingNext(uint32_t p) { return (p + 1) % kOutputRingSize; }
uint32_t RingPrev(uint32_t p) { return (p + kOutputRingSize - 1) % kOutputRingSize; }

void UpdateOutputScrollBar() { OutputScrollPosition(); }

}  // namespace

void AllocConsoleBuffers() {
    auto& s = Scr();
    s.ScreenCells.assign(kScreenBytes, 0);
    s.OutputRing.assign(kOutputRingSize, 0);
    // Equal oldest and write positions mean an empty ring. An append that makes them meet drops
    // old text at once, so a full ring cannot look empty.
    s.RingOldest = s.RingWrite = s.RingLastLine = 0;
    s.RingViewFollowsEnd = true;
    s.RingViewPosition = 0;
    s.RingLineCount = s.RingViewLines = 0;
}

void FitScreenRows(int kind) {
    auto& s = Scr();
    auto& rt = Runtime();
    const bool switching = rt.GuiRequest == GuiReqSwitchCodeWindow;
    int distance = 0;
    // The cursor's distance from the region's end is kept across the resize: end 25 with cursor 24
    // gives 1, and a new end of 40 puts the cursor on row 39.
    if (switching) distance = s.RegionEndRow - s.CursorRow;

    s.ScreenColumns = kScreenMaxColumns;
    // Neither window takes the whole screen: the other keeps a row, and the
    // code area's tables keep their bounds.
    constexpr uint16_t kOneWindowMax = kScreenMaxRows - 2;
    s.CommandWindowRows = std::min(s.CommandWindowRows, kOneWindowMax);
    s.CodeWindowRows = std::min(s.CodeWindowRows, kOneWindowMax);
    int rows = s.CommandWindowRows + s.CodeWindowRows;
    if (rows > kScreenMaxRows - 1) {
        // The window named by kind keeps its size and the other gives up rows. The clamp above to
        // kScreenMaxRows - 2 leaves that other window at least one row.
        if (kind == kWindowKindCommand) {
            s.CodeWindowRows = static_cast<uint16_t>(kScreenMaxRows - 1 - s.CommandWindowRows);
        } else {
            s.CommandWindowRows = static_cast<uint16_t>(kScreenMaxRows - 1 - s.CodeWindowRows);
        }
        rows = kScreenMaxRows - 1;
    }
    s.ScreenRows = static_cast<uint16_t>(rows);
    s.RegionWidth = s.ScreenColumns;
    SetRegionBounds(kRegionConsole, s.CodeWindowRows, s.ScreenRows);
    // With 20 code window rows, the code region is rows 1 to 18, CodeRegionEndRow is 19 and the
    // console starts at row 20. Row 0 belongs to neither region.
    s.CodeRegionEndRow = static_cast<uint16_t>(s.CodeWindowRows - 1);
    // The code area runs from row 1 to the row before CodeRegionEndRow.
    SetRegionBounds(kRegionCode, 1, s.CodeRegionEndRow);

    const int lastCodeRow = s.CodeWindowRows - 2;
    if (s.CodeCursorRow >= s.CodeWindowRows - 1) s.CodeCursorRow = static_cast<uint16_t>(std::max(lastCodeRow, 0));
    // The reference reaches the live cursor row or the parked one, so the code region's cursor is
    // pulled back inside even while the console is current.
    uint16_t& codeRow = RegionCursorRow(kRegionCode);
    if (codeRow >= s.CodeWindowRows - 1) codeRow = static_cast<uint16_t>(std::max(lastCodeRow, 0));

    if (switching) {
        s.CursorRow = static_cast<uint16_t>(std::max(0, s.RegionEndRow - distance));
        UpdateCursorOffset();
    }
}

void ScreenSetCursor(int column, int row) {
    auto& s = Scr();
    s.CursorColumn = static_cast<uint16_t>(column);
    s.CursorRow = static_cast<uint16_t>(row);
    UpdateCursorOffset();
}

// Parks the live cursor and bounds in the old region's slot, then loads the new region's slot.
// Saving comes first, so switching a region to itself changes nothing. RegionWidth and
// TextAttribute are not part of a slot; PushPopScreenRegion carries those.
void SwitchScreenRegion(int fromRegion, int toRegion) {
    auto& s = Scr();
    RegionSlot& from = s.RegionSlots[fromRegion & 3];
    from.CursorColumn = s.CursorColumn;
    from.CursorRow = s.CursorRow;
    from.FirstRow = s.RegionFirstRow;
    from.EndRow = s.RegionEndRow;
    const RegionSlot& to = s.RegionSlots[toRegion & 3];
    s.CursorColumn = to.CursorColumn;
    s.CursorRow = to.CursorRow;
    s.RegionFirstRow = to.FirstRow;
    s.RegionEndRow = to.EndRow;
    s.CurrentRegion = static_cast<uint16_t>(toRegion & 3);
    UpdateCursorOffset();
}

void RestoreConsoleRegion() {
    auto& s = Scr();
    // Output saved in region 3 is abandoned with the command that made it.
    while (s.RegionStackDepth > 0) PushPopScreenRegion(0, true);
    // Unwinding the stack returns to the region that was current at the first save, which may be
    // the code region, so the console may still have to be switched in.
    if (s.CurrentRegion != kRegionConsole) SwitchScreenRegion(s.CurrentRegion, kRegionConsole);
    s.RegionWidth = s.ScreenColumns;
}

// A save stacks region, width and attribute and moves output to kRegionSaved; a pop undoes this in
// reverse order. Cursor positions are not in the stack entry, because SwitchScreenRegion keeps
// them in the slots.
void PushPopScreenRegion(int attribute, bool pop) {
    auto& s = Scr();
    if (!pop) {
        // Callers never nest deeper than three; a fourth save keeps the
        // stack as it is and only switches, so it can neither overrun nor hang.
        if (s.RegionStackDepth < s.ScreenRegionStack.size()) {
            s.ScreenRegionStack[s.RegionStackDepth++] =
                RegionStackEntry{s.CurrentRegion, s.RegionWidth, s.TextAttribute};
        }
        s.TextAttribute = static_cast<int16_t>(attribute);
        s.RegionWidth = s.ScreenColumns;
        // A nested save is already in kRegionSaved and goes on at the same cursor.
        if (s.CurrentRegion != kRegionSaved) SwitchScreenRegion(s.CurrentRegion, kRegionSaved);
        return;
    }
    if (s.RegionStackDepth == 0) return;
    const RegionStackEntry e = s.ScreenRegionStack[--s.RegionStackDepth];
    s.TextAttribute = e.Attribute;
    s.RegionWidth = e.Width;
    if (s.CurrentRegion != e.Region) SwitchScreenRegion(s.CurrentRegion, e.Region);
}

// Interprets one output byte. 0xFF makes the next byte a colour selector and 0xFE returns to the
// normal attribute; control codes move the cursor, and a two-byte character is drawn when its
// second byte arrives. The state between calls is TextAttribute, LeadBytePending and
// PendingLeadByte.
void ScreenPutChar(int ch) {
    auto& s = Scr();
    const uint8_t c = static_cast<uint8_t>(ch);

    // The cell is marked before the cursor moves. A held lead byte has already marked its own
    // column, so the second byte marks the one to the right.
    MarkDirtyCell(s.CursorColumn + (s.LeadBytePending ? 1 : 0), s.CursorRow);

    if (s.TextAttribute == -1) {
        static constexpr int16_t kSelect[8] = {0, 32, 48, 96, 112, 2, 3, 6};
        // After 0xFF, a byte from 1 to 7 picks an attribute from the table and prints nothing: 2
        // gives 48. With another byte the attribute becomes 3 and the byte goes on as normal
        // output.
        if (c >= 1 && c <= 7) {
            s.TextAttribute = kSelect[c];
            return;
        }
        s.TextAttribute = 3;
    }

    // The byte after a lead byte is taken as its second half even if its value is a control code.
    if (!s.LeadBytePending) {
        switch (c) {
        case 13:
            s.CursorColumn = 0;
            UpdateCursorOffset();
            return;
        case 10:
            if (s.CurrentRegion == kRegionUnused) return;
            s.CursorRow++;
            // At the bottom the cursor stays on the last row and the region's text moves up
            // instead.
            if (s.CursorRow >= s.RegionEndRow) {
                s.CursorRow = static_cast<uint16_t>(s.RegionEndRow > 0 ? s.RegionEndRow - 1 : 0);
                ScrollRegionLine(0);
            }
            s.CursorColumn = 0;
            UpdateCursorOffset();
            return;
        case 8:
            // Backspace blanks one cell, so a two-byte character takes two. At column 0 or past
            // the right edge it does nothing.
            if (s.CursorColumn > 0 && s.CursorColumn < s.ScreenColumns) {
                s.CursorColumn--;
                if (RowInRegion(s.CursorRow)) PutCell(s.CursorColumn, s.CursorRow, ' ', kAttrNormal);
                UpdateCursorOffset();
            }
            return;
        case 9: {
            // Tab stops are at multiples of 8, but in a disassembly they shift by 5 to columns 5,
            // 13, 21. The first blank is unconditional, so a tab typed on a stop moves on to the
            // next one. Adding 8 before the second % keeps columns below 5 from giving a negative
            // remainder.
            const int n = (s.CurrentRegion == kRegionCode && s.CodeShowsDisassembly) ? 5 : 0;
            ScreenPutChar(' ');
            // The column grows by one per blank; the loop ends within 8 steps.
            while (((static_cast<int>(s.CursorColumn) - n) % 8 + 8) % 8 != 0) ScreenPutChar(' ');
            return;
        }
        case 0xFF:
            s.SavedAttribute = s.TextAttribute;
            s.TextAttribute = -1;
            return;
        case 0xFE:
            s.TextAttribute = kAttrNormal;
            return;
        default:
            break;
        }
    }

    // Lines do not wrap. Past the right edge nothing is drawn, but the column still counts up,
    // which also lets the tab loop end there.
    if (s.CursorColumn >= s.ScreenColumns) {
        s.CursorColumn++;
        s.LeadBytePending = false;
        UpdateCursorOffset();
        return;
    }
    if (s.LeadBytePending) {
        s.LeadBytePending = false;
        if (RowInRegion(s.CursorRow)) {
            // Both halves must fit inside RegionWidth. With a width of 40, a character at column
            // 39 becomes one blank; the cursor moves by two either way.
            if (s.CursorColumn + 1 < s.RegionWidth) {
                PutCell(s.CursorColumn, s.CursorRow, s.PendingLeadByte, CurrentAttribute());
                PutCell(s.CursorColumn + 1, s.CursorRow, c, CurrentAttribute());
            } else if (s.CursorColumn == s.RegionWidth - 1) {
                PutCell(s.CursorColumn, s.CursorRow, ' ', CurrentAttribute());
            }
        }
        s.CursorColumn += 2;
        UpdateCursorOffset();
        return;
    }
    if (Options().JapaneseText && IsCp932Lead(c)) {
        // A lead byte in the last screen column has no room for its partner. A blank is written
        // and the cursor goes to the edge, where the second byte is then dropped by the edge test
        // above.
        if (s.CursorColumn == s.ScreenColumns - 1) {
            if (RowInRegion(s.CursorRow) && s.CursorColumn < s.RegionWidth)
                PutCell(s.CursorColumn, s.CursorRow, ' ', CurrentAttribute());
            s.CursorColumn++;
            UpdateCursorOffset();
            return;
        }
        s.LeadBytePending = true;
        s.PendingLeadByte = c;
        return;
    }
    // RegionWidth clips the drawing only; the column advances regardless.
    if (RowInRegion(s.CursorRow) && s.CursorColumn < s.RegionWidth)
        PutCell(s.CursorColumn, s.CursorRow, c, CurrentAttribute());
    s.CursorColumn++;
    UpdateCursorOffset();
}

// Writes to the screen alone. Text put out this way does not enter the output ring.
void ScreenPutString(const char* text) {
    if (!text) return;
    for (const char* p = text; *p; ++p) ScreenPutChar(static_cast<uint8_t>(*p));
}

void ConsoleOutChar(int c) {
    // Outside the interpreter the byte goes to the detail text, and neither screen nor ring sees
    // it.
    if (!Runtime().InInterpreter) {
        DetailTextAppend(c);
        return;
    }
    // The screen goes first because OutputRingAppend looks at the cursor column. A newline resets
    // the column to 0, so it is stored even after a line that ran past the edge.
    ScreenPutChar(c);
    if (Scr().CurrentRegion == kRegionConsole) OutputRingAppend(c);
}

// --- output ring -----------------------------------------------------------------

namespace {

// Drops the oldest line to make room. The unfinished current line can be the
// only one left (a long run of progress output with carriage returns): then
// its first byte goes, so the walk always ends.
void DropOldestLine() {
    auto& s = Scr();
    if (s.RingOldest == s.RingLastLine) {
        // The current line's start moves together with the oldest position, so the ring still
        // begins at a line start.
        s.RingOldest = RingNext(s.RingOldest);
        s.RingLastLine = s.RingOldest;
        return;
    }
    uint32_t p = s.RingOldest;
    while (p != s.RingLastLine && s.OutputRing[p] != 10) p = RingNext(p);
    if (p != s.RingLastLine) p = RingNext(p);
    s.RingOldest = p;
    if (s.RingLineCount > 0) s.RingLineCount--;
    if (s.RingViewLines > 0) s.RingViewLines--;
}

}  // namespace

void OutputRingAppend(int ch) {
    auto& s = Scr();
    if (s.OutputRing.empty()) return;
    // Text beyond the right edge is not recorded, so a replayed line stays within the screen
    // width.
    if (s.CursorColumn >= s.ScreenColumns) return;
    const uint8_t c = static_cast<uint8_t>(ch);
    if (c == 8) {
        // Only bytes of the current line are taken back: the line bookkeeping
        // behind it (line count, oldest line) stays intact.
        if (s.RingWrite == s.RingLastLine) return;
        s.RingWrite = RingPrev(s.RingWrite);
        return;
    }
    s.OutputRing[s.RingWrite] = c;
    s.RingWrite = RingNext(s.RingWrite);
    // The full test follows each stored byte and frees at least one, so the write position does
    // not run over the oldest text.
    if (s.RingWrite == s.RingOldest) DropOldestLine();
    if (c == 10) {
        // A newline closes the line: the count grows, the next line starts at the write position
        // and the view returns to the end. The unfinished line is not counted.
        s.RingLineCount++;
        s.RingLastLine = s.RingWrite;
        s.RingViewFollowsEnd = true;
        s.RingViewLines = s.RingLineCount;
        UpdateOutputScrollBar();
    }
}

// Moves by line starts. Backwards, n counts newlines passed, and the newline just before p is the
// first. With lines starting at 0, 3, 6 and 9, moving -1 from 9 gives 9, -2 gives 6 and -3 gives
// 3; forwards, 2 from 0 gives 6. The walk stops at the oldest line, or at the start of the
// unfinished one.
uint32_t MoveInOutputRing(int n, uint32_t p) {
    auto& s = Scr();
    if (s.OutputRing.empty()) return p;
    if (n < 0) {
        int count = 0;
        uint32_t q = p;
        while (q != s.RingOldest) {
            if (s.OutputRing[RingPrev(q)] == 10) {
                if (++count == -n) return q;
            }
            q = RingPrev(q);
        }
        return s.RingOldest;
    }
    if (n > 0) {
        int count = 0;
        uint32_t q = p;
        while (q != s.RingLastLine && q != s.RingWrite) {
            const uint8_t c = s.OutputRing[q];
            q = RingNext(q);
            if (c == 10 && ++count == n) return q;
        }
        return q;
    }
    return p;
}

// Works in two ways: with LineCapture set it copies the line's text there and leaves the screen
// alone, otherwise it paints the line on row. Both return the start of the next line, so callers
// can chain calls.
uint32_t DrawRingLine(int row, uint32_t p) {
    auto& s = Scr();
    if (s.LineCapture) {
        int n = 0;
        while (p != s.RingWrite) {
            const uint8_t c = s.OutputRing[p];
            p = RingNext(p);
            if (c == 10) break;
            // The capture buffer needs 1024 bytes. Longer text is cut, but p still runs to the
            // line's end so that the next call starts correctly.
            if (c < 0xFE && n < 1023) s.LineCapture[n++] = static_cast<char>(c);
        }
        s.LineCapture[n] = 0;
        s.LineCaptureCount = static_cast<uint16_t>(n);
        return p;
    }
    const uint16_t savedColumn = s.CursorColumn, savedRow = s.CursorRow;
    ScreenSetCursor(0, row);
    // A lead byte left over from other output would otherwise swallow the first byte of this line.
    s.LeadBytePending = false;
    int furthest = 0;
    while (p != s.RingWrite) {
        const uint8_t c = s.OutputRing[p];
        p = RingNext(p);
        if (c == 10) break;
        ScreenPutChar(c);
        // A carriage return in the line moves the cursor back, so the widest column is remembered.
        // For "Loading" CR "OK" it is 7, and only what lies behind column 7 is cleared.
        furthest = std::max<int>(furthest, s.CursorColumn);
    }
    s.LeadBytePending = false;
    ClearRowFrom(furthest, row);
    ScreenSetCursor(savedColumn, savedRow);
    // A colour switched on inside the line must not leak into later output.
    s.TextAttribute = kAttrNormal;
    return p;
}

namespace {

// Start position of ring line k (1 = the oldest).
uint32_t RingLinePosition(int k) {
    auto& s = Scr();
    // Values below 1 occur when there are fewer lines than rows; they give the oldest line.
    if (k <= 1) return s.RingOldest;
    return MoveInOutputRing(k - 1, s.RingOldest);
}

}  // namespace

// The region's last row is the input row. A console on rows 20 to 39 has 19 history rows.
int HistoryRows() {
    auto& s = Scr();
    return std::max(0, s.RegionEndRow - s.RegionFirstRow - 1);
}

// Shows lines b - H + 1 .. b in the history rows.
void ShowHistoryEndingAt(int b) {
    auto& s = Scr();
    const int h = HistoryRows();
    // For b = 50 and 19 rows the first line shown is 32.
    uint32_t p = RingLinePosition(b - h + 1);
    for (int i = 0; i < h; ++i) {
        // The unfinished line belongs to the input row, so the remaining history rows are blanked
        // instead.
        if (p == s.RingLastLine) {
            ClearRowFrom(0, s.RegionFirstRow + i);
            continue;
        }
        p = DrawRingLine(s.RegionFirstRow + i, p);
    }
    s.RingViewLines = static_cast<uint16_t>(b);
    s.RingViewFollowsEnd = b >= s.RingLineCount;
    UpdateOutputScrollBar();
}

namespace {

// Scrolls only the history rows (the input row stays).
void ScrollHistoryRows(int direction) {
    auto& s = Scr();
    const uint16_t end = s.RegionEndRow;
    // Lowering the end for one call keeps ScrollRegionLine off the input row. It has to be put
    // back, since other output relies on it.
    s.RegionEndRow = static_cast<uint16_t>(end - 1);
    ScrollRegionLine(direction);
    s.RegionEndRow = end;
}

}  // namespace

// Repaints the history and input rows from the ring, ending at the current view with keep, else
// starting at the oldest line. It works only with the console region current, so RelayoutScreen
// switches to it first.
void RedrawOutputArea(bool keep) {
    auto& s = Scr();
    if (s.CurrentRegion != kRegionConsole || s.OutputRing.empty()) return;
    const int h = HistoryRows();
    const uint16_t oldColumn = s.CursorColumn;

    uint32_t p = s.RingOldest;
    if (keep) p = MoveInOutputRing(-(h + (s.RingLineCount - s.RingViewLines)) - 1, s.RingLastLine);

    int row = s.RegionFirstRow;
    while (row < s.RegionFirstRow + h && p != s.RingLastLine) p = DrawRingLine(row++, p);

    char current[1024];
    // The unfinished line is lifted out before the ring is cut back to its start, because filler
    // lines may have to go in ahead of it. It is appended again afterwards.
    s.LineCapture = current;
    DrawRingLine(0, s.RingLastLine);
    s.LineCapture = nullptr;
    s.RingWrite = s.RingLastLine;

    // Rows without a line get a prompt on the screen and in the ring alike, so screen rows and
    // ring lines keep matching.
    for (; row < s.RegionFirstRow + h; ++row) {
        ScreenSetCursor(0, row);
        ScreenPutChar(Interp().PromptChar);
        ClearRowFrom(1, row);
        OutputRingAppend(Interp().PromptChar);
        OutputRingAppend(10);
    }

    ScreenSetCursor(0, s.RegionEndRow - 1);
    for (const char* q = current; *q; ++q) {
        ScreenPutChar(static_cast<uint8_t>(*q));
        OutputRingAppend(static_cast<uint8_t>(*q));
    }
    ClearRowFrom(s.CursorColumn, s.CursorRow);
    // Redrawing leaves the cursor behind the text; the old column may be in the middle of the
    // line.
    ScreenSetCursor(oldColumn, s.RegionEndRow - 1);

    if (!keep) {
        s.RingViewLines = static_cast<uint16_t>(h);
        s.RingViewFollowsEnd = h >= s.RingLineCount;
    }
    UpdateOutputScrollBar();
}

void ScrollPageUp(bool toEnd) {
    auto& s = Scr();
    if (s.CodeWindowFocus) {
        CodeScrollPage(true, toEnd);
        return;
    }
    const int h = HistoryRows();
    const int b = s.RingViewLines;
    // The oldest line is already on the top row.
    if (h >= b) return;
    if (toEnd) {
        RedrawOutputArea(false);
        return;
    }
    ShowHistoryEndingAt(std::max(b - h, h));
}

// Gives 3 when the console view already ends at the last line, and 0 otherwise.
int ScrollPageDown(bool toEnd) {
    auto& s = Scr();
    if (s.CodeWindowFocus) {
        CodeScrollPage(false, toEnd);
        return 0;
    }
    const int n = s.RingLineCount;
    if (toEnd) {
        // With the view set to the last line, the redraw with keep shows the newest lines.
        s.RingViewLines = static_cast<uint16_t>(n);
        RedrawOutputArea(true);
        return 0;
    }
    const int b = s.RingViewLines;
    if (b >= n) return 3;
    ShowHistoryEndingAt(std::min(b + HistoryRows(), n));
    return 0;
}

void ScrollLineUp() {
    auto& s = Scr();
    if (s.CodeWindowFocus) {
        CodeScrollLine(true);
        return;
    }
    const int h = HistoryRows();
    const int b = s.RingViewLines;
    if (h >= b) return;
    ScrollHistoryRows(1);
    DrawRingLine(s.RegionFirstRow, RingLinePosition(b - h));
    s.RingViewLines = static_cast<uint16_t>(b - 1);
    s.RingViewFollowsEnd = false;
    UpdateOutputScrollBar();
}

void ScrollLineDown() {
    auto& s = Scr();
    if (s.CodeWindowFocus) {
        CodeScrollLine(false);
        return;
    }
    const int b = s.RingViewLines;
    if (b < s.RingLineCount) {
        ScrollHistoryRows(0);
        // RegionEndRow - 2 is the last history row, just above the input row.
        DrawRingLine(s.RegionEndRow - 2, RingLinePosition(b + 1));
        s.RingViewLines = static_cast<uint16_t>(b + 1);
        s.RingViewFollowsEnd = s.RingViewLines >= s.RingLineCount;
        UpdateOutputScrollBar();
        return;
    }
    // A pending TD listing goes on first, else a memory dump.
    const bool traceListing = TraceListContinues();
    if (!traceListing && !DumpContinues()) return;
    // The prompt line leaves the ring; the listing line goes in its place and
    // the prompt follows it again.
    while (s.RingWrite != s.RingLastLine) s.RingWrite = RingPrev(s.RingWrite);
    const uint16_t inputColumn = s.CursorColumn;
    ScrollHistoryRows(0);
    const uint16_t end = s.RegionEndRow;
    // The listing prints on the last history row. With the end lowered, a newline in it scrolls
    // the history and not the prompt.
    s.RegionEndRow = static_cast<uint16_t>(end - 1);
    ScreenSetCursor(0, end - 2);
    if (traceListing) TraceListContinue();
    else DumpContinueLine();
    s.RegionEndRow = end;
    // OutputRingAppend refuses bytes while the column is past the edge, where a long listing line
    // can leave it. The column is therefore restored before the newline and prompt are stored.
    s.CursorColumn = inputColumn;
    OutputRingAppend(10);
    OutputRingAppend(Interp().PromptChar);
    ScreenSetCursor(inputColumn, end - 1);
}

// Direction 0 moves the text up and blanks the bottom row; other values move it down and blank the
// top row. The cells and the window's pixels are moved separately.
void ScrollRegionLine(int direction) {
    auto& s = Scr();
    auto& rt = Runtime();
    const int first = s.RegionFirstRow, end = s.RegionEndRow;
    if (end - first < 1) return;
    const bool codeArea = first < s.CodeRegionEndRow;
    // Request rows count from the window's own first text row. For a console on rows 20 to 39
    // moving up, fromRow is 1, toRow is 0 and rowCount is 19.
    const int rowBase = codeArea ? 1 : s.CodeWindowRows;
    ScrollLineRequest req;
    req.codeWindow = codeArea ? 1 : 0;
    req.fromRow = (direction == 0 ? first + 1 : first) - rowBase;
    req.toRow = (direction == 0 ? first : first + 1) - rowBase;
    req.rowCount = end - first - 1;
    if (rt.InInterpreter) {
        rt.GuiRequest = GuiReqScrollLine;
        req.Put(rt.Args);
        YieldToGui();
    }

    if (HaveCells()) {
        const uint32_t rowBytes = kScreenRowBytes;
        if (direction == 0) {
            MoveMemoryShort(CellPtr(CellOffset(0, first + 1)), CellPtr(CellOffset(0, first)),
                            rowBytes * static_cast<uint32_t>(end - first - 1));
            // The low byte of the fill word is the character, the high byte its attribute.
            FillCells(CellOffset(0, end - 1), s.RegionWidth, 0x0700 | ' ');
        } else {
            MoveMemoryShort(CellPtr(CellOffset(0, first)), CellPtr(CellOffset(0, first + 1)),
                            rowBytes * static_cast<uint32_t>(end - first - 1));
            FillCells(CellOffset(0, first), s.RegionWidth, 0x0700 | ' ');
        }
    }
    // Without a window side to scroll the pixels, the moved rows must be painted.
    if (!rt.InInterpreter) MarkDirtyRect(0, first, s.RegionWidth, end);
    s.CodeScrollFlags |= 1;
}

void ClearRowFrom(int column, int row) {
    auto& s = Scr();
    // While output is being captured the screen stays as it is.
    if (Interp().OutputCapture) return;
    if (column >= s.ScreenColumns || column < 0) return;
    const int width = s.RegionWidth;
    if (column >= width) return;
    FillCells(CellOffset(column, row), width - column, 0x0700 | ' ');
    MarkDirtyRect(column, row, width, row + 1);
}

// Clears the full screen width, whatever the region width and even during output capture, unlike
// ClearRowFrom.
void ClearScreenRow(int row) {
    FillCells(CellOffset(0, row), kScreenMaxColumns, 0x0700 | ' ');
    MarkDirtyRect(0, row, kScreenMaxColumns, row + 1);
}

// --- dirty rectangles ---------------------------------------------------------------

void MarkDirtyCell(int column, int row) {
    auto& s = Scr();
    if (column < 0 || row < 0 || row >= kScreenMaxRows) return;
    // The cursor column may count on past the edge, so it is held to the last column.
    column = std::min(column, kScreenMaxColumns - 1);
    DirtyRect& r = s.DirtyRects[row < s.CodeRegionEndRow ? 1 : 0];
    // Bottom is exclusive and at least 1 once something is marked, so 0 stands for an empty
    // rectangle. Marking column 3, row 5 and then column 10, row 7 gives columns 3 to 11 and rows
    // 5 to 8, ends exclusive.
    if (r.Bottom == 0) {
        r.Left = static_cast<uint16_t>(column);
        r.Right = static_cast<uint16_t>(column + 1);
        r.Top = static_cast<uint16_t>(row);
        r.Bottom = static_cast<uint16_t>(row + 1);
        return;
    }
    r.Left = static_cast<uint16_t>(std::min<int>(r.Left, column));
    r.Right = static_cast<uint16_t>(std::max<int>(r.Right, column + 1));
    r.Top = static_cast<uint16_t>(std::min<int>(r.Top, row));
    r.Bottom = static_cast<uint16_t>(std::max<int>(r.Bottom, row + 1));
}

void MarkDirtyRect(int left, int top, int right, int bottom) {
    auto& s = Scr();
    if (right <= left || bottom <= top) return;
    const int split = s.CodeRegionEndRow;
    // The code area and the rows below have separate rectangles, so an area across the border is
    // cut in two: rows 10 to 30 with the border at 19 become 10 to 19 and 19 to 30. Neither part
    // crosses it again.
    if (top < split && split < bottom) {
        MarkDirtyRect(left, top, right, split);
        MarkDirtyRect(left, split, right, bottom);
        return;
    }
    // Two opposite corners are enough, because MarkDirtyCell grows a bounding box.
    MarkDirtyCell(left, top);
    MarkDirtyCell(right - 1, bottom - 1);
}

// --- row marks ------------------------------------------------------------------------

namespace {

void SaveRowAttributes(int row, std::array<uint8_t, kScreenMaxColumns>& out) {
    if (!HaveCells()) return;
    // Starting one byte into the row and stepping by two picks out the attributes and skips the
    // characters.
    CellsToText(CellOffset(0, row) + 1, out.data(), kScreenMaxColumns);
}

void RestoreRowAttributes(int row, const std::array<uint8_t, kScreenMaxColumns>& in) {
    if (!HaveCells()) return;
    TextToCells(CellOffset(0, row) + 1, in.data(), kScreenMaxColumns);
}

void MarkRowDirty(int row) { MarkDirtyRect(0, row, Scr().ScreenColumns, row + 1); }

}  // namespace

void SetRowAttribute(int row, int attribute) {
    auto& s = Scr();
    if (row < 0 || row >= kScreenMaxRows) return;
    // The row's old attributes are saved before being painted over. There is one save for the PC
    // row and one for the marked row, so an earlier mark of the same kind has to be cleared first
    // or its colours are lost.
    if (attribute == kAttrPcRow) {
        s.PcRow = static_cast<uint16_t>(row);
        SaveRowAttributes(row, s.PcRowAttrs);
    } else if (attribute == kAttrMarkedRow) {
        s.MarkedRow = static_cast<uint16_t>(row);
        SaveRowAttributes(row, s.MarkedRowAttrs);
    }
    SetCellAttributes(0, row, s.ScreenColumns, attribute);
    YieldToGui();
    MarkRowDirty(row);
    YieldToGui();
}

void ClearPcLineMark() {
    auto& s = Scr();
    // Row 0 lies outside the code area, so it can stand for "no mark".
    if (s.PcRow == 0) return;
    const int row = s.PcRow;
    if (!s.CodeShowsDisassembly) {
        const uint8_t a = (row == s.CodeCursorRow && s.CodeWindowFocus) ? kAttrCursorMark : kAttrMarkArea;
        // In source view the first four cells show the code cursor, which may have moved since the
        // save. Their saved attributes are worked out afresh, so that no old cursor mark comes
        // back.
        for (int i = 0; i < 4; ++i) s.PcRowAttrs[i] = a;
    }
    // If the row no longer has the PC colour it was repainted meanwhile, and the saved attributes
    // belong to other text. The mark is then just forgotten.
    if (CellAttributeAt(0, row) != kAttrPcRow) {
        s.PcRow = 0;
        return;
    }
    RestoreRowAttributes(row, s.PcRowAttrs);
    YieldToGui();
    MarkRowDirty(row);
    YieldToGui();
    s.PcRow = 0;
}

void ClearMarkedLine() {
    auto& s = Scr();
    if (s.MarkedRow == 0) return;
    const int row = s.MarkedRow;
    if (!s.CodeShowsDisassembly) {
        const uint8_t a = (row == s.CodeCursorRow && s.CodeWindowFocus) ? kAttrCursorMark : kAttrMarkArea;
        for (int i = 0; i < 4; ++i) s.MarkedRowAttrs[i] = a;
    }
    // As with the PC row, a row repainted since it was marked is not restored.
    if (CellAttributeAt(0, row) != kAttrMarkedRow) {
        s.MarkedRow = 0;
        return;
    }
    RestoreRowAttributes(row, s.MarkedRowAttrs);
    MarkRowDirty(row);
    s.MarkedRow = 0;
}

// MarkCodeCursor turns the cursor on only where the first cell has kAttrMarkArea, so this must
// come before ShowCodeCursor on a new row.
void MarkRowCells(int row) {
    SetCellAttributes(0, row, 5, kAttrMarkArea);
    MarkDirtyRect(0, row, 5, row + 1);
}

void MarkCodeCursor(bool on) {
    auto& s = Scr();
    if (!s.CodeWindowFocus || s.CodeShowsDisassembly) return;
    const int row = s.CodeCursorRow;
    const int a = CellAttributeAt(0, row);
    // The cursor is a swap between two attributes, tested on the first cell. A row in the PC or
    // marked colour matches neither and keeps its look.
    if (on && a == kAttrMarkArea) {
        SetCellAttributes(0, row, 4, kAttrCursorMark);
    } else if (!on && a == kAttrCursorMark) {
        SetCellAttributes(0, row, 4, kAttrMarkArea);
    } else {
        return;
    }
    MarkDirtyRect(0, row, 4, row + 1);
}

void ShowCodeCursor() {
    auto& s = Scr();
    const auto& rt = Runtime();
    // With input still waiting the cursor stays off. HideCodeCursor lacks that test, so a visible
    // cursor can still be removed then.
    if ((s.CodeScrollFlags & 0x8000) || rt.InputChar != 0 || rt.InputKey != 0) return;
    MarkCodeCursor(true);
}

void HideCodeCursor() {
    if (Scr().CodeScrollFlags & 0x8000) return;
    MarkCodeCursor(false);
}

// A position off the screen reads as 0, the same as a cell whose attribute is 0.
int CellAttributeAt(int column, int row) {
    if (!HaveCells() || column < 0 || column >= kScreenMaxColumns || row < 0 || row >= kScreenMaxRows) return 0;
    return *CellPtr(CellOffset(column, row) + 1);
}

void SetCellAttributeAt(int column, int row, int attribute) {
    if (!HaveCells() || column < 0 || column >= kScreenMaxColumns || row < 0 || row >= kScreenMaxRows) return;
    *CellPtr(CellOffset(column, row) + 1) = static_cast<uint8_t>(attribute);
}

int CellCharAt(int column, int row) {
    if (!HaveCells() || column < 0 || column >= kScreenMaxColumns || row < 0 || row >= kScreenMaxRows) return 0;
    return *CellPtr(CellOffset(column, row));
}

void RelayoutScreen() {
    auto& s = Scr();
    RefreshCodeArea();
    // While the code window has the focus, the output area is left alone until it has been laid
    // out once.
    if (!s.CodeWindowFocus || s.OutputLaidOut) {
        s.OutputLaidOut = true;
        if (s.CurrentRegion == kRegionConsole) {
            RedrawOutputArea(true);
        } else {
            const int region = s.CurrentRegion;
            SwitchScreenRegion(region, kRegionConsole);
            RedrawOutputArea(true);
            SwitchScreenRegion(kRegionConsole, region);
        }
    }
    PlaceCaret();
    if (Runtime().GuiRequest == GuiReqSwitchCodeWindow) s.DirtyRects[0] = DirtyRect{};
}

void RefreshAllWindows() {
    auto& rt = Runtime();
    if (!rt.InInterpreter) return;
    rt.GuiRequest = GuiReqRefreshWindows;
    YieldToGui();
}

void ConsoleLineTextRestart() { Scr().LineTextRestart = true; }

// Reads console lines one after another. The first call after ConsoleLineTextRestart finds line,
// counted from 0 at the oldest; later calls go one line on if line is above that start, else one
// line back. It gives -1 when no line is left. The buffer needs 1024 bytes.
int ConsoleLineText(char* buffer, int line) {
    auto& s = Scr();
    if (s.CodeWindowFocus) return CodeAreaLineText(buffer, line);
    if (s.OutputRing.empty()) return -1;
    uint32_t p;
    if (s.LineTextRestart) {
        // Line (line + 1) from the oldest, found from the write position.
        const int back = s.RingLineCount - line;
        if (line < 0 || back < 1) return -1;
        p = MoveInOutputRing(-back - 1, s.RingLastLine);
        s.LineTextRestart = false;
        s.LineTextStartLine = line;
    } else {
        const uint32_t last = s.LineTextPosition;
        if (line > s.LineTextStartLine) {
            p = MoveInOutputRing(1, last);
            if (p == last || p == s.RingLastLine) return -1;
        } else {
            if (last == s.RingOldest) return -1;
            // From a line start, -1 would stay in place, so -2 reaches the line before.
            p = MoveInOutputRing(-2, last);
        }
    }
    s.LineTextPosition = p;
    char* saved = s.LineCapture;
    // Borrowing the capture mode gets the text without drawing; the previous target is put back
    // afterwards.
    s.LineCapture = buffer;
    DrawRingLine(0, p);
    s.LineCapture = saved;
    buffer[1023] = 0;
    auto& cb = Interp().CommandBuffer;
    std::strncpy(cb.data(), buffer, cb.size() - 1);
    cb[cb.size() - 1] = 0;
    return 0;
}

// --- cell helpers ----------------------------------------------------------------------

void FillCells(uint32_t offset, int n, uint16_t cell) {
    if (!HaveCells() || n <= 0) return;
    // The offset is in bytes and n in cells. The end is held to the buffer, and the loop test
    // keeps a cell from being half written.
    const uint32_t end = std::min<uint32_t>(offset + static_cast<uint32_t>(n) * 2, kScreenBytes);
    for (uint32_t o = offset; o + 1 < end; o += 2) {
        uint8_t* p = CellPtr(o);
        p[0] = static_cast<uint8_t>(cell & 0xFF);
        p[1] = static_cast<uint8_t>(cell >> 8);
    }
}

// Fills every second byte from offset: an even offset sets characters, one more sets attributes.
void TextToCells(uint32_t offset, const uint8_t* bytes, int n) {
    if (!HaveCells()) return;
    for (int i = 0; i < n && offset + 2u * i < kScreenBytes; ++i) *CellPtr(offset + 2u * i) = bytes[i];
}

void CellsToText(uint32_t offset, uint8_t* bytes, int n) {
    if (!HaveCells()) return;
    for (int i = 0; i < n && offset + 2u * i < kScreenBytes; ++i) bytes[i] = *CellPtr(offset + 2u * i);
}

void SetCellAttributes(int column, int row, int n, int attribute) {
    for (int i = 0; i < n; ++i) SetCellAttributeAt(column + i, row, attribute);
}

void MoveMemoryShort(const void* src, void* dst, uint32_t n) {
    // The source comes first here, the reverse of memmove. Overlapping rows are fine, and at most
    // 65535 bytes are moved.
    std::memmove(dst, src, std::min<uint32_t>(n, 65535));
}

uint32_t SegmentToLinear(uint16_t segment, uint16_t offset) {
    // Real-mode addressing, wrapping at 1 MB: F000:FFF0 gives FFFF0, while FFFF:0010 wraps to 0.
    return (static_cast<uint32_t>(offset) + static_cast<uint32_t>(segment) * 16) & 0xFFFFF;
}

// Packs the segment into the high word and an offset of 0 to 15 into the low word: 12345 hex
// becomes 1234:0005.
uint32_t LinearToSegment(uint32_t address) { return ((address >> 4) << 16) | (address & 15); }

}  // namespace orv
