// The code cursor of the source view: column moves, word moves and the
// horizontal scroll in steps of five columns.
#include <algorithm>
#include <cctype>

#include "views/code/code_area.h"
#include "engine/console/line_editor.h"
#include "engine/console/screen.h"
#include "engine/session_state.h"

namespace orv {

namespace {

// Moves the code cursor through source text by character, word or line end. CodeTextColumn is the
// place in the line, counted from kCodeTextStart, and CodeCursorColumn is the cell it takes on
// screen after the horizontal offset. The single steps return 0 for no move, 1 for a move within
// the line and 2 for a change of line, and the word moves are loops over these steps. The steps
// change only the text column, so home, end and word moves finish with ClampCodeCursor, which
// limits it, scrolls sideways and derives the screen column.
std::optional<std::string> CursorLine() {
    const auto& c = CodeArea();
    return SourceLineTextOf(c.CodeAreaFile, c.CodeRowTable[Screen().CodeCursorRow] & 0xFFFF);
}

uint32_t CursorLineNumber() { return CodeArea().CodeRowTable[Screen().CodeCursorRow] & 0xFFFF; }

bool IsIdent(char ch) {
    // The character functions are undefined for negative values, which a plain char above 127 can
    // have.
    const auto c = static_cast<unsigned char>(ch);
    return std::isalnum(c) || c == '_';
}

// The cursor's line as the word moves see it (at most 129 characters):
// the character under the cursor, and one cursor step that reads the new
// line when the step crossed into another.
class WordWalk {
public:
    // The move must return 2 whenever it changes the line, as the cached text is reloaded on that
    // value alone.
    explicit WordWalk(int (*move)()) : move_(move) { Reload(); }
    // Past the end of the text this gives a blank, so a line end also ends a word.
    char At() const {
        const size_t p = Position();
        return p < line_.size() ? line_[p] : ' ';
    }
    char Before() const {
        const size_t p = Position();
        return p > 0 && p <= line_.size() ? line_[p - 1] : ' ';
    }
    int Step() {
        const int r = move_();
        if (r == 2) Reload();
        return r;
    }

private:
    static size_t Position() { return static_cast<size_t>(CodeArea().CodeTextColumn - kCodeTextStart); }
    void Reload() { line_ = CursorLine().value_or("").substr(0, 129); }
    int (*move_)();
    std::string line_;
};

// The length is measured anew for each step, since the previous step may have entered another
// line.
int CursorRightOnLine() { return CodeCursorRight(CodeCursorLineLength()); }

}  // namespace

int CodeCursorLineLength() {
    const auto text = CursorLine();
    return text ? static_cast<int>(text->size()) : 0;
}

int CodeCursorLeft() {
    auto& c = CodeArea();
    if (c.CodeTextColumn > kCodeTextStart) {
        --c.CodeTextColumn;
        return 1;
    }
    const uint32_t before = CursorLineNumber();
    const uint16_t row = Screen().CodeCursorRow;
    CodeScrollLine(true);
    // CodeScrollLine returns nothing, so a refused move shows as both line and row unchanged. Both
    // are needed: a scroll at the edge keeps the row, and a move inside the window changes it.
    if (CursorLineNumber() == before && Screen().CodeCursorRow == row) return 0;
    const auto text = CursorLine();
    if (!text) {
        c.CodeTextColumn = kCodeTextStart;
        return 0;
    }
    // Ten characters give column 14, the last one (5 + 9). An empty line gives 4, which is raised
    // to the text start.
    c.CodeTextColumn = static_cast<uint16_t>(text->size() + 4);
    if (c.CodeTextColumn < kCodeTextStart) c.CodeTextColumn = kCodeTextStart;
    return 2;
}

int CodeCursorRight(int lineLength) {
    auto& c = CodeArea();
    // With lineLength 3, columns 5 to 7 step on to 8, just past the text; a step from 8 crosses to
    // the next line.
    if (c.CodeTextColumn - kCodeTextStart < lineLength) {
        ++c.CodeTextColumn;
        return 1;
    }
    const uint32_t before = CursorLineNumber();
    const uint16_t row = Screen().CodeCursorRow;
    CodeScrollLine(false);
    if (CursorLineNumber() == before && Screen().CodeCursorRow == row) return 0;
    c.CodeTextColumn = kCodeTextStart;
    return 2;
}

void CodeCursorHome(int flag) {
    auto& c = CodeArea();
    if (flag) {
        c.CodeTextColumn = kCodeTextStart;
    } else {
        // With flag 0 this is one step left from the visible cursor: screen column 9 and offset 10
        // give text column 19, then 18.
        c.CodeTextColumn = static_cast<uint16_t>(c.CodeCursorColumn + Loader().SourceColumnOffset);
        CodeCursorLeft();
    }
    ClampCodeCursor();
}

void CodeCursorEnd(int flag) {
    auto& c = CodeArea();
    if (flag) {
        // The max keeps an empty line at its first column instead of one before it.
        c.CodeTextColumn = static_cast<uint16_t>(kCodeTextStart + std::max(0, CodeCursorLineLength() - 1));
    } else {
        c.CodeTextColumn = static_cast<uint16_t>(c.CodeCursorColumn + Loader().SourceColumnOffset);
        CodeCursorRight(CodeCursorLineLength());
    }
    ClampCodeCursor();
}

void CodeWordRight() {
    WordWalk w(&CursorRightOnLine);
    bool first = true;
    // The rest of the current word.
    while (IsIdent(w.At())) {
        if (w.Step() != 1) break;
        first = false;
    }
    // The characters between words.
    const bool playback = CmdLine().InputFile != 0;
    while (!IsIdent(w.At())) {
        // An opening bracket is a stop of its own, except during playback. In "foo(bar", a move
        // from f stops at the bracket; the next move starts there with first still true, so it
        // passes on to b.
        if (!first && !playback && (w.At() == '(' || w.At() == '[')) break;
        if (w.Step() == 0) break;
        first = false;
    }
    ClampCodeCursor();
}

void CodeWordLeft() {
    auto& c = CodeArea();
    WordWalk w(&CodeCursorLeft);
    const bool playback = CmdLine().InputFile != 0;
    bool first = true;
    // Leave the current word and the gap before it.
    if (w.Step() == 0) {
        ClampCodeCursor();
        return;
    }
    while (!IsIdent(w.At())) {
        if (!first && !playback && (w.At() == '(' || w.At() == '[')) break;
        if (w.Step() == 0) break;
        first = false;
    }
    // Back to the first character of the word.
    while (IsIdent(w.At()) && c.CodeTextColumn > kCodeTextStart) {
        // Looking one character back stops the walk on the first letter rather than before it.
        if (!IsIdent(w.Before())) break;
        if (w.Step() != 1) break;
    }
    ClampCodeCursor();
}

void ClampCodeCursor() {
    auto& c = CodeArea();
    auto& s = Screen();
    if (!s.CodeWindowFocus || c.CodeAreaMode != kCodeModeSource) return;
    const int length = CodeCursorLineLength();
    int p = c.CodeTextColumn - kCodeTextStart;
    // The lower bound is applied last, so an empty line, with length - 1 at -1, gives 0.
    p = std::max(0, std::min(p, length - 1));
    uint16_t& offset = Loader().SourceColumnOffset;
    const uint16_t before = offset;
    // At least 12 columns leave 6 usable cells, more than one scroll step of 5, so scrolling right
    // cannot carry the offset past the cursor. With 80 columns, position 100 and offset 0, the
    // offset rises to 30 and the cursor lands in column 75.
    const int columns = std::max<int>(c.CodeWindowColumns, 12);
    while (p < offset) offset = static_cast<uint16_t>(offset - 5);
    while (p >= offset + columns - 6) offset = static_cast<uint16_t>(offset + 5);
    c.CodeTextColumn = static_cast<uint16_t>(p + kCodeTextStart);
    c.CodeCursorColumn = static_cast<uint16_t>(p - offset + kCodeTextStart);
    // The offset applies to the whole view, so a change redraws the source rows, not just the
    // cursor's.
    if (offset != before) RedrawSourceRows();
}

void SwitchInputWindow() {
    ScreenState& s = Screen();
    if (s.CodeWindowFocus) {
        HideCodeCursor();
        s.CodeWindowFocus = false;
    } else {
        s.CodeWindowFocus = true;
        // The remembered row may lie outside the present code area, in which case the cursor
        // starts at its first row.
        if (s.CodeCursorRow < CodeFirstRow() || s.CodeCursorRow >= CodeEndRow())
            s.CodeCursorRow = static_cast<uint16_t>(CodeFirstRow());
        // The key that asked for the switch is still in the mailbox, which
        // ShowCodeCursor waits for; the mark goes on at once here.
        MarkCodeCursor(true);
    }
    PlaceCaret();
}

}  // namespace orv
