#include "engine/host/api/core_modules.h"

#include "engine/console/input_poll.h"
#include "engine/session_state.h"

namespace orv {

void InstallCoreModules(Session& session) {
    // The engine's answer to the shutdown key: save the state file and park.
    session.runtime.ShutdownCommand = [] { ShutdownCommand(); };
}

HostSession::HostSession() { InstallCoreModules(scope_.session()); }

}  // namespace orv
