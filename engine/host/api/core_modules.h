// The composition root. Every session is built through it: SessionScope
// (the text-mode program, the window side, the tests' headless host and
// every test) creates the session, makes it current and calls
// InstallCoreModules, which wires the core's modules into each other and
// fills the session's service members for the modules this build carries.
// A member left alone keeps its "not present" behaviour; a host fills its
// own services (window hooks, project hooks) after that.
#pragma once

#include "engine/session.h"

namespace orv {

void InstallCoreModules(Session& session);

}  // namespace orv
