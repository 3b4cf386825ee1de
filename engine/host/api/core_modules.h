// The composition root: every host (the text-mode program, the window side,
// the tests' headless host) calls InstallCoreModules once on a fresh session
// before it starts the engine. It fills the session's service members for
// the modules this build carries; a member left alone keeps its "not
// present" behaviour.
#pragma once

#include "engine/session.h"

namespace orv {

void InstallCoreModules(Session& session);

// A session for a host: created, made current and given the core modules.
class HostSession {
public:
    HostSession();
    Session& session() { return scope_.session(); }

private:
    SessionScope scope_;
};

}  // namespace orv
