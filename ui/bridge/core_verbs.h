// The few things of the core the window side uses besides the engine
// itself: the program's numbered texts and the program's own folder.
#pragma once

#include <string>
#include <string_view>

#include "resources/string_names.h"

namespace orv::ui {

// String-table entry id (cp932), "" when there is none.
std::string_view TableString(int id);
bool HasTableString(int id);

// The folder of the program's own file (cp932): the one the window side
// named, else the running program's.
std::string ProgramFolder();
void SetProgramFolder(std::string_view folder);

// A %TRC section was read: the trace commands are unavailable.
bool TraceUnavailable();

}  // namespace orv::ui
