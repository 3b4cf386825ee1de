/*
 * Passes the load calls on to the engine's load verbs and keeps no result here.
 */
#include "engine/host/api/load_verbs.h"
#include "ui/bridge/core_engine_bridge.h"

namespace orv::ui {

std::optional<std::string> CoreEngineBridge::LoadProgram(const std::string& file, bool reload) {
    return RunLoadRequest(file, reload);
}

// The orv:: is needed: unqualified, the name would find this member and recurse.
bool CoreEngineBridge::StartupLoadPending() const { return orv::StartupLoadPending(); }
std::string CoreEngineBridge::LoadedProgram() const { return LoadedProgramName(); }
int CoreEngineBridge::ToolChainMode() const { return LoadToolChainMode(); }

}  // namespace orv::ui
