#include "ui/bridge/core_verbs.h"

#include "engine/host/host_state.h"
#include "engine/string_table.h"

namespace orv::ui {

std::string_view TableString(int id) { return StringTableEntry(id); }
bool HasTableString(int id) { return HasStringTableEntry(id); }
std::string& ProgramDirectory() { return HostLayer().ProgramDirectory; }

}  // namespace orv::ui
