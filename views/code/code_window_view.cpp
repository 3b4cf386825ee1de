/*
 * Turns the code area's cells on the screen, together with its title, into plain strings and row
 * marks. CodeWindowRows and CodeWindowSignature read the same band of rows, from CodeFirstRow up
 * to but not including CodeEndRow. The width given to CodeWindowRows is no part of the signature,
 * so a front end that changes its width has to build the rows again even when the signature is
 * equal.
 */
#include "views/code/code_window_view.h"

#include <algorithm>

#include "views/code/code_area.h"
#include "engine/console/screen.h"
#include "engine/interp/startup_options.h"
#include "engine/session_state.h"

namespace orv::views {

std::string CodeWindowTitle() {
    std::string title = CodeArea().CodeWindowTitle;
    // No two-byte cp932 character has a byte of 0xFE or above, so dropping these bytes cannot
    // split one.
    std::erase_if(title, [](char ch) { return static_cast<uint8_t>(ch) >= 0xFE; });
    if (title.empty()) title = Options().JapaneseText ? "\x83\x52\x81\x5b\x83\x68" : "Code";
    return title;
}

std::string CodeWindowSignature() {
    const auto& s = Screen();
    const auto& c = CodeArea();
    std::string sig{static_cast<char>(c.CodeAreaMode), static_cast<char>(Options().JapaneseText)};
    sig += c.CodeWindowTitle;
    sig.push_back('\0');
    if (s.ScreenCells.empty() || c.CodeAreaMode == kCodeModeNone) return sig;
    const uint32_t from = CellOffset(0, CodeFirstRow());
    const uint32_t to = std::min<uint32_t>(CellOffset(0, CodeEndRow()), static_cast<uint32_t>(s.ScreenCells.size()));
    if (from < to) sig.append(reinterpret_cast<const char*>(s.ScreenCells.data()) + from, to - from);
    return sig;
}

std::vector<CodeWindowRow> CodeWindowRows(int columns) {
    std::vector<CodeWindowRow> rows;
    const auto& s = Screen();
    if (s.ScreenCells.empty() || CodeArea().CodeAreaMode == kCodeModeNone) return rows;
    for (int row = CodeFirstRow(); row < CodeEndRow(); ++row) {
        CodeWindowRow r;
        for (int col = 0; col < columns && col < s.ScreenColumns; ++col) {
            const int ch = CellCharAt(col, row);
            r.text.push_back(ch < 32 ? ' ' : static_cast<char>(ch));
        }
        while (!r.text.empty() && r.text.back() == ' ') r.text.pop_back();
        // Read from the text part, because the first columns of a source row can carry mark
        // attributes of their own.
        const int attr = CellAttributeAt(kCodeTextStart, row);
        r.mark = attr == kAttrPcRow ? CodeRowMark::ProgramCounter
               : attr == kAttrBreakpoint ? CodeRowMark::Breakpoint : CodeRowMark::None;
        rows.push_back(std::move(r));
    }
    while (!rows.empty() && rows.back().text.empty() && rows.back().mark == CodeRowMark::None) rows.pop_back();
    return rows;
}

}  // namespace orv::views
