// One debugger session: every module's state in one place.
//
// The core is procedural; each module keeps its state in one struct, and all
// of them hang off the Session reached through the single global pointer, so
// a test can build a fresh session for each case.
#pragma once

#include <memory>

namespace orv {

// Each module adds its state struct here (one member, one header include in
// session.cpp). The members are created with the session and freed with it.
struct Session;

extern Session* g_session;

// The current session; there is always one while engine code runs.
Session& S();

// Creates a session, makes it current for its lifetime and runs the
// composition root on it (InstallCoreModules); restores the previous one on
// destruction (tests nest them rarely, hosts never).
class SessionScope {
public:
    SessionScope();
    ~SessionScope();
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;
    Session& session() { return *session_; }

private:
    std::unique_ptr<Session> session_;
    Session* previous_;
};

}  // namespace orv
