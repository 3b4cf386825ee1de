// The code cursor's line as the target of commands: its address, the C
// expression under the cursor, inspecting and watching it, its breakpoint
// and running to it.
#include "views/code/cursor_commands.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "views/code/code_area.h"
#include "engine/console/console_output.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/console/screen.h"
#include "engine/cp932.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/interp_state.h"
#include "engine/session_state.h"
#include "program/expr/expr_numeric.h"
#include "program/expr/expr_source_position.h"
#include "program/source_files.h"
#include "program/symbols/line_numbers.h"
#include "program/values/print_commands.h"
#include "target/disasm/disasm_session.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"
#include "target/run/run_control.h"
#include "target/stack/stack_walk.h"

namespace orv {

namespace {

// The request's arguments must be in Runtime().Args before this call, since it yields at once.
void SendRequest(uint16_t code) {
    Runtime().GuiRequest = code;
    YieldToGui();
}

void StatusText(int n) { ReportErrorClass(n, ErrClassStatusText); }

// Which bytes of a cp932 line are the second byte of a two-byte character:
// such a byte may look like an ASCII letter and must not join a word.
std::vector<bool> TrailBytes(std::string_view line) {
    std::vector<bool> trail(line.size(), false);
    for (size_t i = 0; i < line.size(); ++i) {
        // Stepping over the second byte keeps it from being tested as a lead byte itself. A lead
        // byte at the very end of the line has no partner and marks nothing.
        if (IsCp932Lead(static_cast<uint8_t>(line[i])) && i + 1 < line.size()) trail[++i] = true;
    }
    return trail;
}

// An optional sign, decimal digits, or "0x" and hexadecimal digits.
bool IsNumberText(std::string_view t) {
    // "-0x1F" and "+12" pass. An empty text, a lone sign and a bare "0x" fail, the last because it
    // is too short for the hexadecimal branch and its 'x' is no decimal digit.
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        return std::all_of(t.begin() + 2, t.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    }
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The bracket matching the one at pos (forwards from an opener, backwards
// from a closer), or npos.
size_t MatchingBracket(std::string_view line, const std::vector<bool>& trail, size_t pos) {
    // pos must be on a bracket that is no trail byte, so that the first step brings depth to 1.
    // Only brackets of the same kind are counted: in "a[b[1]]" from position 1 the depth goes 1,
    // 2, 1, 0 and the result is 6.
    const char c = line[pos];
    const char open = (c == '(' || c == ')') ? '(' : '[';
    const char close = open == '(' ? ')' : ']';
    const bool forward = c == open;
    int depth = 0;
    for (size_t i = pos; i < line.size(); forward ? ++i : --i) {
        if (!trail[i]) {
            if (line[i] == open) depth += forward ? 1 : -1;
            else if (line[i] == close) depth += forward ? -1 : 1;
            if (depth == 0) return i;
        }
        // i is unsigned, so the backward walk has to leave here before --i wraps round.
        if (!forward && i == 0) break;
    }
    return std::string_view::npos;
}

// A word of the C expression text: an identifier byte that is no part of a
// two-byte character.
bool WordByte(std::string_view line, const std::vector<bool>& trail, size_t i) {
    return i < line.size() && !trail[i] && !IsCp932Lead(static_cast<uint8_t>(line[i])) && IsIdentifierChar(line[i]);
}

// pos must be on a word byte, '[' or ']'. The first scan finds the start and the second the end,
// so "p->tab[3].x" comes out whole from the p, the 3 or the x. start moves only while level is 0,
// which keeps it from resting inside a subscript that is still being crossed.
std::string ExpressionAround(std::string_view line, const std::vector<bool>& trail, size_t pos) {
    // Backwards over identifiers, "." and "->" and subscripts until the
    // brackets balance. A '[' that opens no level seen so far is a subscript
    // the cursor stands in: taken only when it holds a number, and once.
    size_t start = pos;
    int level = 0;
    int openSubscripts = 0;
    size_t i = pos;
    if (line[pos] == ']') {
        // The cursor's own ']' counts as already seen, so the scan has to reach its '[' before
        // start can move.
        level = 1;
        start = pos;
        i = pos;
    } else {
        i = pos;
    }
    while (i > 0) {
        const size_t k = i - 1;
        const char c = line[k];
        if (trail[k]) {
            // Outside brackets a two-byte character ends the expression; inside a subscript being
            // crossed it is passed over like other text.
            if (level == 0) break;
        } else if (c == ']') {
            ++level;
        } else if (c == '[') {
            if (level > 0) {
                --level;
            } else {
                // In "a[3]" with the cursor on the 3 the whole "a[3]" is taken. In "a[i]" with the
                // cursor on the i the scan stops here and the result is just "i".
                const size_t close = MatchingBracket(line, trail, k);
                if (openSubscripts > 0 || close == std::string_view::npos ||
                    !IsNumberText(line.substr(k + 1, close - k - 1)))
                    break;
                ++openSubscripts;
            }
        } else if (level == 0 && (c == '-' || c == '+') && k > 0 && line[k - 1] == '[' && !trail[k - 1]) {
            // The sign of a subscript the cursor stands in: the '[' decides.
            i = k;
            continue;
        } else if (level == 0 && !WordByte(line, trail, k) && c != '.') {
            if (c == '>' && k > 0 && line[k - 1] == '-' && !trail[k - 1]) {
                // Both characters of "->" are stepped over together; a '>' without the '-' is a
                // comparison and ends the scan.
                i = k - 1;
                start = i;
                continue;
            }
            break;
        }
        i = k;
        if (level == 0) start = i;
    }
    // The line began before the '[' of some ']' was found.
    if (level != 0) return {};
    // Forwards over identifiers, joiners followed by a name, and balanced
    // subscripts; a subscript opened behind the cursor is closed here.
    size_t end = pos + 1;
    if (line[pos] == '[') {
        const size_t close = MatchingBracket(line, trail, pos);
        if (close == std::string_view::npos) return {};
        end = close + 1;
    }
    while (end < line.size()) {
        const char c = line[end];
        if (WordByte(line, trail, end)) {
            ++end;
        } else if (c == '[' && !trail[end]) {
            const size_t close = MatchingBracket(line, trail, end);
            if (close == std::string_view::npos) break;
            // What stands inside a subscript ahead of the cursor is not checked: from the a,
            // "a[i+1]" is taken whole.
            end = close + 1;
        } else if (c == ']' && !trail[end] && openSubscripts > 0) {
            --openSubscripts;
            ++end;
        } else if (c == '.' && WordByte(line, trail, end + 1)) {
            // A '.' with no name behind it stays out, so "a." gives "a".
            ++end;
        } else if (c == '-' && end + 2 < line.size() && line[end + 1] == '>' && WordByte(line, trail, end + 2)) {
            end += 2;
        } else {
            break;
        }
    }
    if (openSubscripts > 0) return {};
    return std::string(line.substr(start, end - start));
}

// For source mode only, where the low 16 bits of a row's table entry are the line number. In
// disassembly the entry is an address.
std::optional<std::string> CursorLineText() {
    const CodeAreaState& c = CodeArea();
    return SourceLineTextOf(c.CodeAreaFile, c.CodeRowTable[Screen().CodeCursorRow] & 0xFFFF);
}

// Of neighbouring rows with the same entry only the last one passes. The row after the one asked
// for is read too, so the table must reach one entry past it.
bool InstructionRow(int row) {
    const CodeAreaState& c = CodeArea();
    return c.CodeRowTable[row] != c.CodeRowTable[row + 1];
}

// An inspect of something that is no variable: a function's name shows its
// header line in the code area. False when no such line is found.
bool ShowFunctionHeader(const std::string& text) {
    const char* cursor = text.c_str();
    uint32_t line = 0;
    if (SourcePositionParse(cursor, text.c_str() + text.size(), line) != 0 || line == 0) return false;
    // Copied right after the parse, which leaves the file of the position here.
    const std::string file = S().expr.SourcePositionFile;
    std::string name;
    for (char c : text) {
        if (!IsIdentifierChar(c)) break;
        name.push_back(c);
    }
    if (name.empty()) return false;
    for (uint32_t n = line, k = 0; n >= 1 && k <= 20; --n, ++k) {
        const auto lineText = SourceLineTextOf(file, n);
        if (!lineText || !IsFunctionHeaderLine(*lineText, name)) continue;
        CodeAreaState& c = CodeArea();
        // The cursor is hidden at its old cell before the row and column change, and shown again
        // after the new rows are drawn.
        HideCodeCursor();
        ShowSourceFile(file, n);
        Screen().CodeCursorRow = static_cast<uint16_t>(CodeFirstRow());
        c.CodeTextColumn = c.CodeCursorColumn = kCodeTextStart;
        Loader().SourceColumnOffset = 0;
        RedrawSourceRows();
        ShowCodeCursor();
        return true;
    }
    return false;
}

// The attribute a toggled row keeps under the program counter's mark: the
// row stays marked as the PC's, and shows the breakpoint once the PC leaves.
void SetRowUnderPc(int row, uint8_t attribute) {
    ScreenState& s = Screen();
    s.PcRowAttrs.fill(attribute);
    // In source mode the first four columns keep their mark colours, which depend on whether the
    // cursor is on the row. A disassembly row has one attribute over its whole width.
    if (!s.CodeShowsDisassembly) {
        const uint8_t mark = (row == s.CodeCursorRow && s.CodeWindowFocus) ? kAttrCursorMark : kAttrMarkArea;
        for (int i = 0; i < 4; ++i) s.PcRowAttrs[static_cast<size_t>(i)] = mark;
    }
}

}  // namespace

bool IsIdentifierChar(int c) {
    // The mask turns a negative char into 0 to 255, as toupper requires.
    const int u = std::toupper(c & 0xFF);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || u == '_';
}

// address is 0 whenever the result is 0. In disassembly exact plays no part, and a row that
// InstructionRow refuses has no address.
int CursorLineAddress(uint32_t& address, bool exact, bool beep) {
    address = 0;
    if (!Screen().CodeWindowFocus) return 0;
    const CodeAreaState& c = CodeArea();
    const int row = Screen().CodeCursorRow;
    if (c.CodeAreaMode == kCodeModeDisassembly) {
        if (!InstructionRow(row)) {
            if (beep) ErrorBeep();
            return 0;
        }
        address = c.CodeRowTable[row];
        return 1;
    }
    if (c.CodeAreaMode != kCodeModeSource) return 0;
    const uint32_t line = c.CodeRowTable[row] & 0xFFFF;
    uint32_t found = 0;
    const int32_t got = AddressOfLine(c.CodeAreaFile, line, found);
    const bool none = got <= 0 || got == 0xFFFF || (exact && static_cast<uint32_t>(got) != line);
    if (none || (!beep && Symbols().LineMatchChain != 0)) {
        if (beep && none) ErrorBeep();
        return 0;
    }
    address = found;
    return 1;
}

// In "f(a[2])" the '(' gives "(a[2])" with its brackets. The '[' gives "a[2]" in mode 0 and the
// bare "2" in other modes. A bracket without a partner gives an empty text.
std::string SelectWordAt(std::string_view line, size_t pos, int mode) {
    if (pos >= line.size()) return {};
    const std::vector<bool> trail = TrailBytes(line);
    // The second byte of a two-byte character can equal '[', as in 81 5B, so this test has to come
    // before the bracket tests.
    if (trail[pos] || IsCp932Lead(static_cast<uint8_t>(line[pos]))) return {};
    const char c = line[pos];
    if (WordByte(line, trail, pos) || (mode == 0 && (c == '[' || c == ']'))) return ExpressionAround(line, trail, pos);
    if (c == '(' || c == '[' || c == ')' || c == ']') {
        const size_t other = MatchingBracket(line, trail, pos);
        if (other == std::string_view::npos) return {};
        const size_t open = std::min(pos, other), close = std::max(pos, other);
        if (c == '(' || c == ')') return std::string(line.substr(open, close - open + 1));
        return std::string(line.substr(open + 1, close - open - 1));
    }
    return {};
}

int SelectWordMode(std::string& out, int mode) {
    out.clear();
    if (CodeArea().CodeAreaMode != kCodeModeSource) return 0;
    const auto text = CursorLineText();
    if (!text) return 0;
    // Byte position in the line's text; it is negative while the cursor stands left of the text.
    const int pos = CodeArea().CodeTextColumn - kCodeTextStart;
    if (pos < 0) return 0;
    out = SelectWordAt(*text, static_cast<size_t>(pos), mode);
    return out.empty() ? 0 : 1;
}

int DisassemblyFieldText(std::string& out) {
    out.clear();
    const int row = Screen().CodeCursorRow;
    if (!InstructionRow(row)) {
        ErrorBeep();
        return 0;
    }
    std::string text;
    DisassembleLine(CodeArea().CodeRowTable[row], text);
    const size_t column = CodeArea().FieldColumn;
    if (column >= text.size() || text[column] == '?') {
        ErrorBeep();
        return 0;
    }
    size_t end = text.find_first_of(" \t", column);
    if (end == std::string::npos) end = text.size();
    out = text.substr(column, end - column);
    // Operands may hold blanks, and the cut above stopped at the first one: "AX, [BX+2]" has given
    // "AX," so far, and the rest is joined on with one blank.
    if (column == 21 && end < text.size()) {
        // The rest of the operands, without the symbol annotations between
        // the highlight bytes.
        std::string rest;
        bool annotation = false;
        // A ';' ends the operands, even inside an annotation.
        for (size_t i = end + 1; i < text.size() && text[i] != ';'; ++i) {
            const auto b = static_cast<uint8_t>(text[i]);
            if (b == 0xFF) annotation = true;
            else if (b == 0xFE) annotation = false;
            else if (!annotation) rest.push_back(text[i]);
        }
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
        if (!rest.empty()) out += " " + rest;
    }
    return 1;
}

int InspectAtCursor(int flags) {
    // The program counter is the scope when the cursor's line gives no address, which includes a
    // line with several pieces of code, as the call does not beep.
    uint32_t scope = ProgramCounter();
    uint32_t address = 0;
    // FunctionStart is read only after FindFunctionAt has succeeded, since that search sets it.
    if (CursorLineAddress(address, false, false)) scope = FindFunctionAt(address) ? StackWalk().FunctionStart : address;
    if (!(flags & 0x8000)) {
        std::string word;
        if (!SelectWordMode(word, 0)) {
            StatusText(status::kCannotInspect);
            return 0;
        }
        Input().SharedTextBuffer = word;
    }
    // If the inspect leaves another radix behind, the old one is put back and the windows are
    // drawn again with it.
    const uint16_t radix = Interp().Radix;
    // The mask drops 0x8000 and keeps kInspectFromWindow: flags of 0x8102 become mode 0x102, which
    // prints the value and opens a window at the list window's place.
    const int result = InspectExpression(flags & 0x1FF, scope);
    if (Interp().Radix != radix) {
        Interp().Radix = radix;
        RefreshAllWindows();
        ShowKeyHints();
    }
    return result;
}

int InspectExpression(int mode, uint32_t scope) {
    InputState& in = Input();
    // A list window's place, taken before the evaluation can use the block.
    const int windowColumn = Runtime().Args.SignedWord(0);
    const int windowRow = Runtime().Args.SignedWord(1);
    ExprState& ex = S().expr;
    const std::string text = in.SharedTextBuffer;
    // Cleared so that a zero ExprValidTo after the evaluation shows that no range was set. Such a
    // result is treated like an error, and the text is then tried as a function name.
    ex.ExprValidFrom = 0;
    ex.ExprValidTo = 0;
    ExprValue value;
    const int error = ExprEvaluate(value, scope, text.c_str(), false);
    // The failure is answered below, so the flag must not stay set for later commands.
    ErrorFlag() = 0;
    if (error || ex.ExprValidTo == 0) {
        if (!ShowFunctionHeader(text)) StatusText(status::kCannotInspect);
        return 0;
    }
    Display().InspectScope = scope;
    std::vector<char> line(static_cast<size_t>(Screen().ScreenColumns) + 1, 0);
    InspectHeaderLine(0, value, line.data(), text);
    const int form = mode & 0xFF;
    if (form == 1 || form == 2) {
        ScreenState& s = Screen();
        // The value replaces the prompt line, and a new prompt follows on the next line.
        // StartColumn has to be taken after that prompt is printed, as input begins behind it.
        ClearRowFrom(0, s.CursorRow);
        ScreenSetCursor(0, s.CursorRow);
        ConsolePutString(line[0] == ' ' ? line.data() + 1 : line.data());
        ConsolePutChar('\n');
        ConsolePutChar(Interp().PromptChar);
        in.StartColumn = s.CursorColumn;
    }
    if (form == 0 || form == 2) {
        InspectRequest r;
        if (mode & kInspectFromWindow) {
            r.column = windowColumn;
            r.row = windowRow;
        } else {
            r.column = CodeArea().CodeCursorColumn;
            r.row = Screen().CodeCursorRow;
        }
        // line must live until SendRequest has returned, because the request is built from its
        // buffer.
        r.valueLine = line.data();
        r.expression = in.SharedTextBuffer.c_str();
        Runtime().Args.Clear();
        r.Put(Runtime().Args);
        SendRequest(GuiReqInspect);
    }
    return 1;
}

void AddWatchAtCursor() {
    std::string word;
    // The order matters: add is called only when a word was found and a handler is set. Its result
    // of 0 means success.
    if (!SelectWordMode(word, 0) || !S().watchList.add || S().watchList.add(word) != 0) {
        StatusText(status::kCannotAddWatch);
        return;
    }
    RefreshAllWindows();
}

void ToggleBreakpointAtCursor() {
    uint32_t address = 0;
    if (!CursorLineAddress(address, true, true)) {
        StatusText(status::kCannotSetBreak);
        return;
    }
    bool added = false;
    // Deleting comes first and doubles as the test: 0 means that a breakpoint was there and is now
    // gone, anything else that one has to be added.
    if (DeleteBreakpoint(address) != 0) {
        const BreakpointState& b = Breaks();
        // The temporary breakpoint takes no user place: with a count of kUserBreakpoints that
        // includes it, one more can still be added.
        if (b.BreakpointCount - (b.TemporaryPresent ? 1 : 0) >= kUserBreakpoints) {
            ErrorBeep();
            ReportError(msg::kBreakpointTableFull);
            return;
        }
        if (AddBreakpoint(address, 0, false) != 0) {
            ErrorBeep();
            ErrorFlag() = 0;
            return;
        }
        added = true;
    }
    ScreenState& s = Screen();
    const int row = s.CodeCursorRow;
    const uint8_t attribute = added ? kAttrBreakpoint : kAttrNormal;
    if (address == ProgramCounter()) {
        // The row keeps the program counter's colour on the screen, so the new state goes into the
        // saved attributes, and only if they belong to this row.
        if (s.PcRow == row) SetRowUnderPc(row, attribute);
        SetCellAttributes(0, row, s.ScreenColumns, kAttrPcRow);
        MarkDirtyRect(0, row, s.ScreenColumns, row + 1);
    } else {
        SetRowAttribute(row, attribute);
    }
    // The whole row was just coloured, mark columns and cursor cell included, so both are drawn
    // again.
    if (CodeArea().CodeAreaMode == kCodeModeSource) {
        MarkRowCells(row);
        ShowCodeCursor();
    }
    Runtime().Args.Clear();
    // Word 0 tells the window side whether the breakpoint was added (1) or removed (0).
    Runtime().Args.SetWord(0, added ? 1 : 0);
    SendRequest(GuiReqRefreshBreak);
}

// The address is worked out before the source files are closed. The stop position and its message
// follow once RunToAddress has returned.
void RunToCursorLine() {
    uint32_t address = 0;
    if (!CursorLineAddress(address, true, true)) {
        StatusText(status::kCannotSetBreak);
        return;
    }
    CloseSourceFiles();
    RunToAddress(address);
    ShowStopPosition(0x80);
    ShowStopMessage(0);
}

}  // namespace orv
