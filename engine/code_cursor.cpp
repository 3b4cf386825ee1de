// The code cursor of the source view: column moves, word moves and the
// horizontal scroll in steps of five columns.
#include <algorithm>
#include <cctype>

#include "engine/code_area.h"
#include "engine/screen.h"
#include "engine/session_state.h"

namespace orv {

namespace {

std::optional<std::string> CursorLine() {
    const auto& c = CodeArea();
    return SourceLineTextOf(c.CodeAreaFile, c.CodeRowTable[Screen().CodeCursorRow] & 0xFFFF);
}

int CursorLineLength() {
    const auto text = CursorLine();
    return text ? static_cast<int>(text->size()) : 0;
}

uint32_t CursorLineNumber() { return CodeArea().CodeRowTable[Screen().CodeCursorRow] & 0xFFFF; }

bool IsIdent(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return std::isalnum(c) || c == '_';
}

}  // namespace

int CodeCursorLeft() {
    auto& c = CodeArea();
    if (c.CodeTextColumn > kCodeTextStart) {
        --c.CodeTextColumn;
        return 1;
    }
    const uint32_t before = CursorLineNumber();
    const uint16_t row = Screen().CodeCursorRow;
    CodeScrollLine(true);
    if (CursorLineNumber() == before && Screen().CodeCursorRow == row) return 0;
    const auto text = CursorLine();
    if (!text) {
        c.CodeTextColumn = kCodeTextStart;
        return 0;
    }
    c.CodeTextColumn = static_cast<uint16_t>(text->size() + 4);
    if (c.CodeTextColumn < kCodeTextStart) c.CodeTextColumn = kCodeTextStart;
    return 2;
}

int CodeCursorRight(int lineLength) {
    auto& c = CodeArea();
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
        c.CodeTextColumn = static_cast<uint16_t>(c.CodeCursorColumn + Loader().SourceColumnOffset);
        CodeCursorLeft();
    }
    ClampCodeCursor();
}

void CodeCursorEnd(int flag) {
    auto& c = CodeArea();
    if (flag) {
        c.CodeTextColumn = static_cast<uint16_t>(kCodeTextStart + std::max(0, CursorLineLength() - 1));
    } else {
        c.CodeTextColumn = static_cast<uint16_t>(c.CodeCursorColumn + Loader().SourceColumnOffset);
        CodeCursorRight(CursorLineLength());
    }
    ClampCodeCursor();
}

void CodeWordRight() {
    auto& c = CodeArea();
    std::string line = CursorLine().value_or("").substr(0, 129);
    auto at = [&] {
        const size_t p = static_cast<size_t>(c.CodeTextColumn - kCodeTextStart);
        return p < line.size() ? line[p] : ' ';
    };
    auto step = [&] {
        const int r = CodeCursorRight(static_cast<int>(line.size()));
        if (r == 2) line = CursorLine().value_or("").substr(0, 129);
        return r;
    };
    bool first = true;
    // The rest of the current word.
    while (IsIdent(at())) {
        if (step() != 1) break;
        first = false;
    }
    // The characters between words.
    const bool playback = CmdLine().InputFile != 0;
    while (!IsIdent(at())) {
        if (!first && !playback && (at() == '(' || at() == '[')) break;
        if (step() == 0) break;
        first = false;
    }
    ClampCodeCursor();
}

void CodeWordLeft() {
    auto& c = CodeArea();
    std::string line = CursorLine().value_or("").substr(0, 129);
    auto at = [&] {
        const size_t p = static_cast<size_t>(c.CodeTextColumn - kCodeTextStart);
        return p < line.size() ? line[p] : ' ';
    };
    auto step = [&] {
        const int r = CodeCursorLeft();
        if (r == 2) line = CursorLine().value_or("").substr(0, 129);
        return r;
    };
    const bool playback = CmdLine().InputFile != 0;
    bool first = true;
    // Leave the current word and the gap before it.
    if (step() == 0) {
        ClampCodeCursor();
        return;
    }
    while (!IsIdent(at())) {
        if (!first && !playback && (at() == '(' || at() == '[')) break;
        if (step() == 0) break;
        first = false;
    }
    // Back to the first character of the word.
    while (IsIdent(at()) && c.CodeTextColumn > kCodeTextStart) {
        const size_t p = static_cast<size_t>(c.CodeTextColumn - kCodeTextStart);
        if (p == 0 || !IsIdent(line[p - 1])) break;
        if (step() != 1) break;
    }
    ClampCodeCursor();
}

void ClampCodeCursor() {
    auto& c = CodeArea();
    auto& s = Screen();
    if (!s.CodeWindowFocus || c.CodeAreaMode != kCodeModeSource) return;
    const int length = CursorLineLength();
    int p = c.CodeTextColumn - kCodeTextStart;
    p = std::max(0, std::min(p, length - 1));
    uint16_t& offset = Loader().SourceColumnOffset;
    const uint16_t before = offset;
    const int columns = std::max<int>(c.CodeWindowColumns, 12);
    while (p < offset) offset = static_cast<uint16_t>(offset - 5);
    while (p >= offset + columns - 6) offset = static_cast<uint16_t>(offset + 5);
    c.CodeTextColumn = static_cast<uint16_t>(p + kCodeTextStart);
    c.CodeCursorColumn = static_cast<uint16_t>(p - offset + kCodeTextStart);
    if (offset != before) RedrawSourceRows();
}

}  // namespace orv
