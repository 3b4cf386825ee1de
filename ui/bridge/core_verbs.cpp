/*
 * Forwards to the engine's verbs; orv:: keeps the two folder functions from calling themselves.
 */
#include "ui/bridge/core_verbs.h"

#include "engine/host/api/engine_verbs.h"

namespace orv::ui {

std::string_view TableString(int id) { return TableText(id); }
bool HasTableString(int id) { return HasTableText(id); }
std::string ProgramFolder() { return orv::ProgramFolder(); }
void SetProgramFolder(std::string_view folder) { orv::SetProgramFolder(folder); }
// True means the trace commands cannot be used.
bool TraceUnavailable() { return TraceHistoryUnavailable(); }

}  // namespace orv::ui
