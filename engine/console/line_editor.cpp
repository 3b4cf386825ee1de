// The line editor edits in place on the console row. While a line is edited
// the echo goes to the screen cells only; the finished line is printed once
// through the console, so the output ring and the log file receive the line
// as entered rather than every intermediate redraw.
#include "engine/console/line_editor.h"

#include <algorithm>
#include <cstring>

#include "engine/console/console_input.h"
#include "engine/console/console_output.h"
#include "engine/console/history.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/console/screen.h"
#include "engine/cp932.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/interpreter.h"
#include "engine/session_state.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_state.h"
#include "program/wildcard.h"

namespace orv {

namespace {

// Width of the character that starts at position (1 or 2).
int CharWidthAt(const std::string& text, int position) {
    if (position >= static_cast<int>(text.size())) return 1;
    return static_cast<int>(Cp932CharLength(text, static_cast<size_t>(position)));
}

bool EchoVisible() { return Interp().OutputOn != 0; }

// Screen-only echo of one byte (tabs expanded by the screen).
void ScreenEcho(int c) {
    if (!EchoVisible()) return;
    ScreenPutChar(c);
}

// The row's characters from column to the region's width, as the screen
// holds them now.
std::string RowCells(int column, int row) {
    const ScreenState& s = Screen();
    const int n = std::max(0, static_cast<int>(s.RegionWidth) - column);
    std::string cells(static_cast<size_t>(n), '\0');
    if (s.ScreenCells.empty()) return cells;
    const uint8_t* p = s.ScreenCells.data() + CellOffset(column, row);
    for (int i = 0; i < n; ++i) cells[static_cast<size_t>(i)] = static_cast<char>(p[2 * i]);
    return cells;
}

// The position of the first byte that differs between what is shown and
// the text, moved back to the start of its character.
size_t FirstChange(const std::string& shown, const std::string& text) {
    const size_t n = std::min(shown.size(), text.size());
    const size_t differ = static_cast<size_t>(std::mismatch(shown.begin(), shown.begin() + n, text.begin()).first -
                                              shown.begin());
    size_t start = 0;
    while (start < differ) {
        const size_t next = start + Cp932CharLength(text, start);
        if (next > differ) break;
        start = next;
    }
    return start;
}

// Shows the edited line with the cursor at its editing position. Only what
// changed since the last draw is written, from the column of the first
// changed character on, and the cells the text no longer reaches are
// blanked. When anything else wrote over the row meanwhile (output, a
// scroll of the command window) or the line moved, the line is drawn whole
// and the rest of the row cleared.
void Redraw() {
    InputState& in = Input();
    InputState::ShownLine& shown = in.Shown;
    if (!EchoVisible()) {
        shown.Row = -1;
        return;
    }
    ScreenState& s = Screen();
    const int row = s.CursorRow;
    const std::string& text = in.EditBuffer;
    const bool intact = shown.Row == row && shown.StartColumn == in.StartColumn &&
                        RowCells(in.StartColumn, row) == shown.Cells;
    const size_t from = intact ? FirstChange(shown.Text, text) : 0;
    const int fromColumn = intact ? shown.Columns[from] : in.StartColumn;
    const int oldEnd = intact ? shown.Columns.back() : -1;
    // The highlighted cell is given back its own attribute before it is
    // written over, so that taking the highlight off later restores it.
    if (in.HighlightRow == row && in.HighlightColumn >= fromColumn) UnhighlightCaretCell();
    shown.Columns.resize(from);
    ScreenSetCursor(fromColumn, row);
    for (size_t i = from; i < text.size(); ++i) {
        shown.Columns.push_back(s.CursorColumn);
        ScreenEcho(static_cast<uint8_t>(text[i]));
    }
    const int end = s.CursorColumn;
    shown.Columns.push_back(static_cast<uint16_t>(end));
    if (oldEnd < 0) {
        if (end < s.ScreenColumns) ClearRowFrom(end, row);
    } else {
        while (s.CursorColumn < oldEnd && s.CursorColumn < s.RegionWidth) ScreenEcho(' ');
    }
    shown.Row = row;
    shown.StartColumn = in.StartColumn;
    shown.Text = text;
    shown.Cells = RowCells(in.StartColumn, row);
    const size_t cursor = std::min(static_cast<size_t>(std::max(in.EditCursor, 0)), text.size());
    ScreenSetCursor(shown.Columns[cursor], row);
}

void EndRecall() { Input().RecallActive = false; }

void SetBufferFromRecall(const std::string& line) {
    InputState& in = Input();
    in.EditBuffer = line.substr(0, kLineEditLimit);
    in.EditCursor = static_cast<int>(in.EditBuffer.size());
}

// The template keys: copy one character (whole) or the rest of the newest
// history line, from the position of the current text's end.
void CopyFromPrevious(bool rest) {
    InputState& in = Input();
    EndRecall();
    const std::string prev = HistoryNewest();
    const int len = static_cast<int>(in.EditBuffer.size());
    if (len >= static_cast<int>(prev.size())) return;
    const int n = rest ? static_cast<int>(prev.size()) - len : CharWidthAt(prev, len);
    in.EditBuffer += prev.substr(len, n);
    if (in.EditBuffer.size() > static_cast<size_t>(kLineEditLimit)) in.EditBuffer.resize(kLineEditLimit);
    in.EditCursor = static_cast<int>(in.EditBuffer.size());
}

void Recall(bool previous) {
    InputState& in = Input();
    if (!in.RecallActive) {
        in.RecallPrefix = in.EditBuffer;
        HistoryRecallReset();
        in.RecallActive = true;
    }
    std::string out;
    if (!HistoryRecall(in.RecallPrefix, out, previous ? 1 : 0)) {
        HistoryRecallReset();
        if (!HistoryRecall(in.RecallPrefix, out, previous ? 1 : 0)) return;
    }
    SetBufferFromRecall(out);
}

bool IsCompletionChar(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
           c == '?' || c == '*';
}

// The list dialog of history lines (history) or symbol names. The window
// side resumes the engine once per entry; each time the next match is written
// into the buffer it was given.
void ListDialog(bool history) {
    InputState& in = Input();
    std::vector<std::string> matches;
    std::string before;  // symbols: the text in front of the word
    if (history) {
        matches = HistoryMatches(in.EditBuffer);
    } else {
        int start = static_cast<int>(in.EditBuffer.size());
        while (start > 0 && IsCompletionChar(static_cast<uint8_t>(in.EditBuffer[start - 1]))) --start;
        std::string word = in.EditBuffer.substr(start);
        if (word.empty()) {
            ReportErrorClass(status::kNotFound, ErrClassStatusText);
            return;
        }
        before = in.EditBuffer.substr(0, start);
        std::string pattern = word + "*";
        if (word.rfind("::", 0) == 0) pattern = "*" + pattern;
        in.CompletionPosition = 0;
        std::string name;
        while (CompleteSymbolName(pattern, name, 1)) matches.push_back(name);
    }
    if (matches.empty()) {
        ReportErrorClass(status::kNotFound, ErrClassStatusText);
        return;
    }
    in.EditBackup = in.EditBuffer;
    UnhighlightCaretCell();
    PlaceCaret();
    char buffer[kLineEditLimit + 1] = {};
    std::strncpy(buffer, in.EditBuffer.c_str(), kLineEditLimit);
    RuntimeState& rt = Runtime();
    rt.Args.Clear();
    ListDialogRequest{history ? 1 : 0, static_cast<int>(matches.size()), buffer}.Put(rt.Args);
    rt.GuiRequest = GuiReqListDialog;
    YieldToGui();
    for (const std::string& m : matches) {
        const std::string entry = (history ? m : before + m).substr(0, kLineEditLimit);
        std::memset(buffer, 0, sizeof buffer);
        std::memcpy(buffer, entry.data(), entry.size());
        YieldToGui();
    }
    if (ListDialogRequest::Cancelled(rt.Args)) {
        in.EditBuffer = in.EditBackup;
        in.EditCursor = std::min<int>(in.EditCursor, static_cast<int>(in.EditBuffer.size()));
        return;
    }
    buffer[kLineEditLimit] = 0;
    in.EditBuffer = buffer;
    in.EditCursor = static_cast<int>(in.EditBuffer.size());
    in.RecallActive = true;
}

void EditCommand(uint8_t letter) {
    InputState& in = Input();
    const int len = static_cast<int>(in.EditBuffer.size());
    switch (letter) {
    case 'l':
        if (in.EditCursor > 0) in.EditCursor -= PrevCharWidth(in.EditBuffer, 0, in.EditCursor);
        break;
    case 'r':
        if (in.EditCursor >= len) CopyFromPrevious(false);
        else in.EditCursor = std::min(len, in.EditCursor + CharWidthAt(in.EditBuffer, in.EditCursor));
        break;
    case 'i':
        in.InsertMode = !in.InsertMode;
        break;
    case 'd':
        if (in.EditCursor < len) in.EditBuffer.erase(in.EditCursor, CharWidthAt(in.EditBuffer, in.EditCursor));
        EndRecall();
        break;
    case 'f':
        if (in.EditCursor >= len) CopyFromPrevious(true);
        else in.EditCursor = len;
        break;
    case 'a':
        in.EditCursor = 0;
        break;
    case 'u':
    case 'n':
        Recall(letter == 'u');
        break;
    case 'c':
    case '1':
        if (in.EditCursor >= len) CopyFromPrevious(letter == 'c');
        break;
    case 'C':
        in.EditBuffer.clear();
        in.EditCursor = 0;
        EndRecall();
        break;
    case 'A':
        HistoryClear();
        in.EditBuffer.clear();
        in.EditCursor = 0;
        EndRecall();
        break;
    case 'h':
        ListDialog(true);
        break;
    case 'H':
        ListDialog(false);
        break;
    default:
        break;
    }
}

// Inserts or overwrites one whole character (1 or 2 bytes) at the cursor.
void TypeCharacter(const std::string& ch) {
    InputState& in = Input();
    EndRecall();
    const int len = static_cast<int>(in.EditBuffer.size());
    if (in.EditCursor < len && !in.InsertMode)
        in.EditBuffer.erase(in.EditCursor, CharWidthAt(in.EditBuffer, in.EditCursor));
    in.EditBuffer.insert(in.EditCursor, ch);
    in.EditCursor += static_cast<int>(ch.size());
}

// "!!" and "!text": gives true when the line was replaced and editing goes on.
bool ExpandBang() {
    InputState& in = Input();
    const std::string& b = in.EditBuffer;
    if (b.size() < 2 || b[0] != '!' || static_cast<uint8_t>(b[1]) <= 32) return false;
    if (b[1] == '!') {
        in.EditBuffer.clear();
        in.EditCursor = 0;
        CopyFromPrevious(true);
        return true;
    }
    const auto matches = HistoryMatches(b.substr(1));
    if (!matches.empty()) SetBufferFromRecall(matches.front());
    return true;
}

}  // namespace

// The global symbols in name order are built when a completion starts
// (position 0) and walked from the completion position on.
int CompleteSymbolName(const std::string& pattern, std::string& out, int /*step*/) {
    InputState& in = Input();
    const SymbolState& sym = Symbols();
    if (sym.GlobalCount == 0) return 0;
    if (in.CompletionPosition == 0) {
        in.CompletionNames.clear();
        for (uint32_t i = 0; i < sym.GlobalCount; ++i) {
            std::string name = GlobalName(GlobalAt(i));
            if (!name.empty()) in.CompletionNames.push_back(std::move(name));
        }
        std::sort(in.CompletionNames.begin(), in.CompletionNames.end());
        in.CompletionNames.erase(std::unique(in.CompletionNames.begin(), in.CompletionNames.end()),
                                 in.CompletionNames.end());
    }
    const bool keepUnderscore = !pattern.empty() && pattern[0] == '_';
    while (in.CompletionPosition < in.CompletionNames.size()) {
        std::string name = in.CompletionNames[in.CompletionPosition++];
        if (!keepUnderscore && !name.empty() && name[0] == '_') name.erase(0, 1);
        if (WildcardMatch(pattern, name)) {
            out = name;
            return 1;
        }
    }
    return 0;
}

int PrevCharWidth(const std::string& text, int start, int position) {
    int i = start;
    int width = 1;
    while (i < position) {
        width = (IsCp932Lead(static_cast<uint8_t>(text[i])) && i + 1 < position) ? 2 : 1;
        i += width;
    }
    return width;
}

void EchoChar(int c) {
    InputState& in = Input();
    if (c == '\t') {
        ConsolePutChar(' ');
        while (Screen().CursorColumn % 8 != 0) ConsolePutChar(' ');
        return;
    }
    if (in.PendingLeadByte) {
        ConsolePutChar(in.PendingLeadByte);
        in.PendingLeadByte = 0;
        ConsolePutChar(c);
        return;
    }
    if (IsCp932Lead(static_cast<uint8_t>(c))) {
        in.PendingLeadByte = static_cast<int16_t>(c);
        return;
    }
    ConsolePutChar(c);
}

int LineEdit(std::string& buffer, int limit) {
    InputState& in = Input();
    if (limit <= 0 || limit > kLineEditLimit) limit = kLineEditLimit;
    in.EditBuffer.clear();
    in.EditCursor = 0;
    in.RecallActive = false;
    in.StartColumn = Screen().CursorColumn;
    in.Shown.Row = -1;
    int leadByte = 0;
    for (;;) {
        Redraw();
        in.AtEnd = in.EditCursor >= static_cast<int>(in.EditBuffer.size()) ? 1 : 0;
        const int c = WaitKey();
        if (leadByte) {
            std::string ch{static_cast<char>(leadByte), static_cast<char>(c)};
            leadByte = 0;
            if (static_cast<int>(in.EditBuffer.size()) + 2 <= limit) TypeCharacter(ch);
        } else if (c == 8) {
            if (in.EditCursor > 0) {
                const int w = PrevCharWidth(in.EditBuffer, 0, in.EditCursor);
                in.EditBuffer.erase(in.EditCursor - w, w);
                in.EditCursor -= w;
            }
            EndRecall();
        } else if (c == 13) {
            if (ExpandBang()) continue;
            buffer = in.EditBuffer;
            HistoryStore(in.EditBuffer);
            ScreenSetCursor(in.StartColumn, Screen().CursorRow);
            return 1;
        } else if (c == 27) {
            if (in.EditLetter) EditCommand(in.EditLetter);
            in.EditLetter = 0;
        } else if (c == 255) {
            UnhighlightCaretCell();
        } else if (c >= 32 || c == '\t') {
            if (IsCp932Lead(static_cast<uint8_t>(c))) {
                leadByte = c;
                continue;
            }
            TypeCharacter(std::string(1, static_cast<char>(c)));
        }
        if (static_cast<int>(in.EditBuffer.size()) >= limit) {
            in.EditBuffer.resize(limit);
            Redraw();
            buffer = in.EditBuffer;
            ScreenSetCursor(in.StartColumn, Screen().CursorRow);
            return 1;
        }
        PlaceCaret();
    }
}

void QueuePromptEcho(std::string_view text) {
    InputState& in = Input();
    if (!in.PromptEcho.empty()) {
        in.PromptEcho.push_back('\n');
        in.PromptEcho.push_back(static_cast<char>(Interp().PromptChar));
    }
    in.PromptEcho.append(text);
}

void ShowPromptEcho() {
    InputState& in = Input();
    // The window side's command may still run (its dialog lets the engine
    // poll): its lines come whole, once it has ended.
    if (in.PromptEcho.empty() || !in.LineEditing || in.KeyPollDepth != 1 || Interp().HoldForPrompt) return;
    const std::string text = std::move(in.PromptEcho);
    in.PromptEcho.clear();
    // The edited line is only on the screen: the command takes its place
    // behind the prompt, and the line is drawn again behind the next one.
    ScreenState& s = Screen();
    if (in.HighlightRow == s.CursorRow) UnhighlightCaretCell();
    ClearRowFrom(in.StartColumn, s.CursorRow);
    ScreenSetCursor(in.StartColumn, s.CursorRow);
    ConsolePutString(text);
    ShowPrompt();
    in.StartColumn = s.CursorColumn;
    in.Shown.Row = -1;
    Redraw();
}

void DropEditedLine() {
    InputState& in = Input();
    in.EditBuffer.clear();
    in.EditCursor = 0;
    in.RecallActive = false;
}

void ContinueLineBelowMessage() {
    InputState& in = Input();
    if (!in.LineEditing) return;
    ConsolePutChar('\n');
    ConsolePutChar(Interp().PromptChar);
    in.StartColumn = Screen().CursorColumn;
    in.Shown.Row = -1;
}

void ReadKeyboardLine(std::string& buffer) {
    InputState& in = Input();
    in.LineEditing = 1;
    in.StartColumn = Screen().CursorColumn;
    struct Guard {
        ~Guard() { Input().LineEditing = 0; }
    } guard;
    LineEdit(buffer, kLineEditLimit);
    // The final line goes through the console: into the output ring and log.
    ScreenSetCursor(in.StartColumn, Screen().CursorRow);
    for (unsigned char c : buffer) EchoChar(c);
    in.PendingLeadByte = 0;
    in.LineEditing = 0;
    UnhighlightCaretCell();
}

void SetCaret(int column, int row) {
    Input().CaretColumn = static_cast<int16_t>(column);
    Input().CaretRow = static_cast<int16_t>(row);
}

void HideCaret() { SetCaret(-1, -1); }

void HighlightCaretCell(int column, int row) {
    InputState& in = Input();
    if (in.HighlightRow == row && in.HighlightColumn == column) return;
    UnhighlightCaretCell();
    if (Screen().ScreenCells.empty()) return;
    const int attr = CellAttributeAt(column, row);
    if ((attr & 0x0F) == 0) return;
    SetCellAttributeAt(column, row, attr * 16);
    MarkDirtyCell(column, row);
    if (IsCp932Lead(static_cast<uint8_t>(CellCharAt(column, row))) && column + 1 < Screen().ScreenColumns) {
        SetCellAttributeAt(column + 1, row, CellAttributeAt(column + 1, row) * 16);
        MarkDirtyCell(column + 1, row);
    }
    in.HighlightColumn = static_cast<int16_t>(column);
    in.HighlightRow = static_cast<int16_t>(row);
}

void UnhighlightCaretCell() {
    InputState& in = Input();
    if (in.HighlightRow < 0) return;
    const int column = in.HighlightColumn;
    const int row = in.HighlightRow;
    in.HighlightRow = -1;
    if (Screen().ScreenCells.empty()) return;
    SetCellAttributeAt(column, row, (CellAttributeAt(column, row) / 16) & 0xFF);
    MarkDirtyCell(column, row);
    if (IsCp932Lead(static_cast<uint8_t>(CellCharAt(column, row))) && column + 1 < Screen().ScreenColumns) {
        SetCellAttributeAt(column + 1, row, (CellAttributeAt(column + 1, row) / 16) & 0xFF);
        MarkDirtyCell(column + 1, row);
    }
}

// The code window's caret: the cursor's text column in source, the field
// column of the row in disassembly.
static int CodeCaretColumn() {
    const CodeAreaState& c = S().codearea;
    return c.CodeAreaMode == kCodeModeDisassembly ? c.FieldColumn : c.CodeCursorColumn;
}

void PlaceCaret() {
    InputState& in = Input();
    ScreenState& s = Screen();
    const bool code = s.CodeWindowFocus;
    const bool shift = (Runtime().InputModifiers & kModShift) != 0;
    const bool atEnd = !in.LineEditing || in.EditCursor >= static_cast<int>(in.EditBuffer.size());
    if (shift || !atEnd) {
        HighlightCaretCell(s.CursorColumn, s.CursorRow);
        if (!code) HideCaret();
        else SetCaret(CodeCaretColumn(), s.CodeCursorRow);
        return;
    }
    UnhighlightCaretCell();
    if (code) SetCaret(CodeCaretColumn(), s.CodeCursorRow);
    else SetCaret(s.CursorColumn, s.CursorRow);
}

}  // namespace orv
