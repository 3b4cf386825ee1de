// The load commands L, LP, LS and LA: find the object file, download it,
// replace or extend the symbol store and set the program counter.
#pragma once

#include <string_view>

namespace orv {

// Handler of the L keyword family.
void LoadCommand();
// The load of a window-side request (the scanner on its text): the same
// load with the progress dialog wanted.
void TrappedLoadCommand();
// The load itself; reads its argument at the scan position.
void LoadProgram();
// Runs the object reader on the path and the steps after it.
void LoadReaderRun(std::string_view path, int selector);

}  // namespace orv
