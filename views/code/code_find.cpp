// Find and find next in the command output, the source view and the
// disassembly. The window side asks for the text and searches (request 4);
// the engine moves the view to the match and highlights it.
#include <algorithm>
#include <vector>

#include "views/code/code_area.h"
#include "views/code/cursor_commands.h"
#include "engine/console/input_state.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/interp_state.h"
#include "engine/session_state.h"
#include "target/run/run_control.h"

namespace orv {

namespace {

constexpr int kFindCommand = 1;
constexpr int kFindSource = 2;
constexpr int kFindDisassembly = 4;

// The first and the last line of the command output's view, counted from 0
// at the oldest.
int FirstViewLine() { return std::max(0, Screen().RingViewLines - HistoryRows()); }
int LastViewLine() { return std::max(0, Screen().RingViewLines - 1); }

// Takes the mark off the cells of the window's last match while they still
// show it (a view drawn again since shows other cells there).
void ClearMatchMark(FindMemory& f) {
    const int row = f.MarkRow;
    f.MarkRow = -1;
    const int n = static_cast<int>(f.MarkAttributes.size());
    if (row < 0 || n == 0) return;
    for (int i = 0; i < n; ++i) {
        if (CellAttributeAt(f.MarkColumn + i, row) != kAttrMarkedRow) return;
        if (CellCharAt(f.MarkColumn + i, row) != static_cast<uint8_t>(f.MarkShown[static_cast<size_t>(i)])) return;
    }
    TextToCells(CellOffset(f.MarkColumn, row), reinterpret_cast<const uint8_t*>(f.MarkText.data()), n);
    for (int i = 0; i < n; ++i)
        SetCellAttributeAt(f.MarkColumn + i, row, static_cast<uint8_t>(f.MarkAttributes[static_cast<size_t>(i)]));
    MarkDirtyRect(f.MarkColumn, row, f.MarkColumn + n, row + 1);
}

// Marks the match on a row, or ">>>" at the right edge when it starts past
// what the window shows, and remembers the cells.
void HighlightMatch(FindMemory& f, int row, int column, int width, int visibleColumns) {
    ScreenState& s = Screen();
    const int right = std::min<int>(visibleColumns, s.ScreenColumns);
    const bool past = column >= right;
    const int at = past ? std::max(0, right - 3) : column;
    const int n = past ? std::min(3, right - at) : std::max(1, std::min(width, right - column));
    if (n <= 0) return;
    f.MarkRow = row;
    f.MarkColumn = at;
    f.MarkText.clear();
    f.MarkAttributes.clear();
    for (int i = 0; i < n; ++i) {
        f.MarkText.push_back(static_cast<char>(CellCharAt(at + i, row)));
        f.MarkAttributes.push_back(static_cast<char>(CellAttributeAt(at + i, row)));
    }
    f.MarkShown = past ? std::string(static_cast<size_t>(n), '>') : f.MarkText;
    if (past) TextToCells(CellOffset(at, row), reinterpret_cast<const uint8_t*>(f.MarkShown.data()), n);
    SetCellAttributes(at, row, n, kAttrMarkedRow);
    MarkDirtyRect(at, row, at + n, row + 1);
}

}  // namespace

int ExpandedColumn(std::string_view text, size_t pos) {
    int column = 0;
    for (size_t i = 0; i < pos && i < text.size(); ++i) {
        const auto b = static_cast<uint8_t>(text[i]);
        if (b == 0xFE || b == 0xFF) continue;
        if (b == '\t') column = (column / 8 + 1) * 8;
        else ++column;
    }
    return column;
}

void FindInCodeArea(int mode) {
    ScreenState& s = Screen();
    CodeAreaState& c = CodeArea();
    const bool code = s.CodeWindowFocus;
    const int kind = !code ? kFindCommand : c.CodeAreaMode == kCodeModeDisassembly ? kFindDisassembly : kFindSource;
    if (kind == kFindDisassembly && TargetRunning()) {
        ReportErrorClass(status::kTargetRunning, ErrClassStatusText);
        return;
    }
    FindMemory& f = c.Find[code ? 1 : 0];
    uint32_t flags = static_cast<uint32_t>(mode);
    if (mode == 1) flags |= f.Flags;
    if (kind == kFindCommand && mode == 0) flags |= 2;
    if (kind == kFindDisassembly) flags |= 0x8000;

    GuiRequestArgs& a = Runtime().Args;
    a.Clear();
    a.SetWord(0, static_cast<uint32_t>(kind));
    a.SetWord(1, flags);
    std::vector<uint32_t> addresses, kinds;
    const int cursorRow = s.CodeCursorRow;
    if (kind == kFindCommand) {
        const bool unmoved = f.MatchLine >= 0 && f.ViewLine == s.RingViewLines;
        if (!unmoved) f.MatchColumn = -1;
        // A new search takes in the whole view: upwards it starts at the
        // view's last line; downwards at its first (word 6), which the
        // window side takes once the direction is chosen.
        a.SetWord(2, static_cast<uint32_t>(unmoved ? f.MatchLine : LastViewLine()));
        a.SetWord(3, static_cast<uint32_t>(f.MatchColumn));
        a.SetWord(4, unmoved ? static_cast<uint32_t>(f.MatchLine + 1) : 0);
        a.SetWord(5, 1);
        a.SetWord(6, static_cast<uint32_t>(FirstViewLine()));
    } else if (kind == kFindSource) {
        const uint32_t line = c.CodeRowTable[cursorRow] & 0xFFFF;
        a.SetWord(2, line);
        a.SetWord(3, static_cast<uint32_t>(c.CodeTextColumn - kCodeTextStart));
        a.SetWord(4, line + 1);
    } else {
        const int first = CodeFirstRow();
        const bool unmoved = f.FirstAddress == c.CodeRowTable[first] && f.FirstKind == c.RowKinds[first] &&
                             static_cast<int>(f.ViewLine) == cursorRow;
        if (!unmoved) f.MatchColumn = -1;
        a.SetWord(2, static_cast<uint32_t>(cursorRow));
        a.SetWord(3, static_cast<uint32_t>(f.MatchColumn));
        a.SetWord(4, unmoved ? static_cast<uint32_t>(cursorRow + 1) : 0);
        a.SetWord(7, static_cast<uint32_t>(CodeEndRow()));
        a.SetWord(8, 0);
        a.SetWord(9, static_cast<uint32_t>(cursorRow));
        addresses.assign(c.CodeRowTable.begin(), c.CodeRowTable.end());
        kinds.assign(c.RowKinds.begin(), c.RowKinds.end());
        a.SetPointer(10, addresses.data());
        a.SetPointer(11, kinds.data());
    }
    Runtime().GuiRequest = GuiReqFind;
    YieldToGui();

    const uint16_t region = s.CurrentRegion;
    const uint16_t cursorColumn = s.CursorColumn, consoleRow = s.CursorRow;
    if (a.Word(12) != 0) {
        // Only the newest match stands out.
        ClearMatchMark(f);
        const int line = a.SignedWord(13);
        const int start = a.SignedWord(14);
        const int end = std::max(start + 1, a.SignedWord(15));
        const std::string text = Interp().CommandBuffer.data();
        f.Flags = static_cast<uint16_t>(flags & 0xFFFF);
        f.MatchColumn = start;
        f.MatchLine = line;
        const int column = ExpandedColumn(text, static_cast<size_t>(start));
        const int width = ExpandedColumn(text, static_cast<size_t>(end)) - column;
        if (kind == kFindCommand) {
            if (region != kRegionConsole) SwitchScreenRegion(region, kRegionConsole);
            const int rows = HistoryRows();
            const int first = FirstViewLine();
            // The view is drawn again, moved to the line when it is not in
            // view: the output scrolled since the last match, so its mark
            // is found nowhere but in a fresh view.
            if (line < first || line >= first + rows) {
                ShowHistoryEndingAt(std::min<int>(s.RingLineCount, std::max(rows, line + 1 + rows / 2)));
            } else {
                ShowHistoryEndingAt(s.RingViewLines);
            }
            f.ViewLine = s.RingViewLines;
            const int row = s.RegionFirstRow + line - FirstViewLine();
            HighlightMatch(f, row, column, width, s.ScreenColumns);
        } else if (kind == kFindSource) {
            HideCodeCursor();
            const int rows = CodeRows();
            const uint32_t top = static_cast<uint32_t>(std::max(1, line - rows / 2));
            ShowSourceFile(c.CodeAreaFile, top);
            s.CodeCursorRow = static_cast<uint16_t>(CodeFirstRow() + (line - static_cast<int>(top)));
            c.CodeTextColumn = static_cast<uint16_t>(start + kCodeTextStart);
            ClampCodeCursor();
            const int shown = kCodeTextStart + column - Loader().SourceColumnOffset;
            ShowCodeCursor();
            HighlightMatch(f, s.CodeCursorRow, shown, width, c.CodeWindowColumns);
        } else {
            const int foundRow = a.SignedWord(9) - 1;
            const uint32_t address = addresses[static_cast<size_t>(std::max(0, foundRow))];
            int row = foundRow;
            const bool sameView = addresses[static_cast<size_t>(CodeFirstRow())] == c.CodeRowTable[CodeFirstRow()];
            if (!sameView || row < CodeFirstRow() || row >= CodeEndRow() || c.CodeRowTable[row] != address) {
                // Redrawn with the found row about mid-area.
                c.CodeAreaAddress = address;
                const int state = DisassemblyRowsBack(CodeRows() / 2);
                ShowDisassembly(state);
                row = CodeFirstRow();
                for (int r = CodeFirstRow(); r < CodeEndRow(); ++r) {
                    if (c.CodeRowTable[r] == address && c.CodeRowTable[r + 1] != address) {
                        row = r;
                        break;
                    }
                }
            }
            s.CodeCursorRow = static_cast<uint16_t>(row);
            f.FirstAddress = c.CodeRowTable[CodeFirstRow()];
            f.FirstKind = c.RowKinds[CodeFirstRow()];
            f.ViewLine = static_cast<uint32_t>(row);
            HighlightMatch(f, row, column, width, c.CodeWindowColumns);
        }
    }
    Input().ScratchText.clear();
    if (s.CurrentRegion != region) SwitchScreenRegion(s.CurrentRegion, region);
    ScreenSetCursor(cursorColumn, consoleRow);
}

}  // namespace orv
