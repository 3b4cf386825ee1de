#include "engine/host/api/core_modules.h"
#include "engine/session_state.h"

namespace orv {

Session* g_session = nullptr;

Session& S() { return *g_session; }

SessionScope::SessionScope() : session_(std::make_unique<Session>()), previous_(g_session) {
    g_session = session_.get();
    InstallCoreModules(*session_);
}

SessionScope::~SessionScope() { g_session = previous_; }

}  // namespace orv
