// The code window as the text-mode program shows it: its title and, for a
// pipe, its rows as plain lines with the row marks spelled out.
#pragma once

#include <string>
#include <vector>

namespace orv::console {

// The code window's title (file name, symbol, or "Code") in UTF-8.
std::string CodeWindowTitle();
// A title line, then one line per row of the code area: "=>" before the
// program-counter row, "* " before a breakpoint row, two blanks otherwise.
std::vector<std::string> CodeWindowPipeLines(int columns);

}  // namespace orv::console
