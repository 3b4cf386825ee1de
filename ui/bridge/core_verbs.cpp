#include "ui/bridge/core_verbs.h"

#include "engine/host/host_env.h"
#include "engine/string_table.h"
#include "target/trace/trace_recording.h"

namespace orv::ui {

std::string_view TableString(int id) { return StringTableEntry(id); }
bool HasTableString(int id) { return HasStringTableEntry(id); }
std::string ProgramFolder() { return ProgramDirectory(); }
void SetProgramFolder(std::string_view folder) { SetProgramDirectory(folder); }
bool TraceUnavailable() { return TraceCommandsUnavailable(); }

}  // namespace orv::ui
