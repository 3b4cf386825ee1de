#include "console/code_window.h"

#include "engine/console/code_area.h"
#include "engine/console/screen.h"
#include "engine/host/host_text.h"
#include "engine/interp/startup_options.h"
#include "engine/session_state.h"

namespace orv::console {

std::string CodeWindowTitle() {
    const auto& c = CodeArea();
    std::string title = c.CodeWindowTitle;
    std::erase_if(title, [](char ch) { return static_cast<uint8_t>(ch) >= 0xFE; });
    if (title.empty()) title = Options().JapaneseText ? "\x83\x52\x81\x5b\x83\x68" : "Code";
    return Cp932ToUtf8(title);
}

std::vector<std::string> CodeWindowPipeLines(int columns) {
    std::vector<std::string> lines;
    const auto& s = Screen();
    if (s.ScreenCells.empty() || CodeArea().CodeAreaMode == kCodeModeNone) return lines;
    lines.push_back("[" + CodeWindowTitle() + "]");
    for (int row = CodeFirstRow(); row < CodeEndRow(); ++row) {
        std::string text;
        for (int col = 0; col < columns && col < s.ScreenColumns; ++col) {
            const int ch = CellCharAt(col, row);
            text.push_back(ch < 32 ? ' ' : static_cast<char>(ch));
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        const int attr = CellAttributeAt(kCodeTextStart, row);
        const char* mark = attr == kAttrPcRow ? "=>" : attr == kAttrBreakpoint ? "* " : "  ";
        lines.push_back(mark + Cp932ToUtf8(text));
    }
    // Rows below the end of a short file stay out of the printout.
    while (lines.size() > 1 && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
    return lines;
}

}  // namespace orv::console
