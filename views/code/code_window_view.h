// The code window as a front end draws it: its title and its rows, each with
// the mark of the program-counter or breakpoint row spelled out. The rows
// are the code area's cells on the engine's screen (the code area itself
// draws them); a text-mode front end prints them, a window paints the cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv::views {

// The code window's title (file name, symbol, or "Code"), cp932.
std::string CodeWindowTitle();

enum class CodeRowMark : uint8_t { None, ProgramCounter, Breakpoint };

struct CodeWindowRow {
    std::string text;   // cp932, control characters as blanks, trailing blanks cut
    CodeRowMark mark = CodeRowMark::None;
};

// The rows of the code area, at most columns wide; empty while the code
// area shows nothing. Rows below the end of a short file are left out.
std::vector<CodeWindowRow> CodeWindowRows(int columns);

// What the rows and the title are made from (the code area's mode, its
// title and the raw cells of its rows): a front end builds the rows again
// only when this changed, which a typed key almost never does.
std::string CodeWindowSignature();

}  // namespace orv::views
