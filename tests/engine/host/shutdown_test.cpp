// The quit at the end of a session: the shutdown key is given up to ten
// times until the engine acknowledges with request 100.
#include <gtest/gtest.h>

#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/session_state.h"
#include "support/headless_host.h"

namespace orv {
namespace {

// An engine that waits for keys and acknowledges the shutdown key on its
// acknowledgeAt-th sight of it (never when 0).
struct FakeQuitEngine {
    int acknowledgeAt = 0;
    int seen = 0;

    std::function<void()> Entry() {
        return [this] {
            Runtime().InterpreterWait = kWaitInput;
            for (;;) {
                YieldToGui();
                if (Runtime().InputKey != kShutdownKey) continue;
                Runtime().InputKey = 0;
                if (++seen == acknowledgeAt) Runtime().GuiRequest = GuiReqCloseFrame;
            }
        };
    }
};

TEST(EngineShutdown, AcknowledgedOnTheThirdResume) {
    SessionScope session;
    Runtime().ShutdownCommand = nullptr;   // the fake engine takes the key itself
    HeadlessHost host;
    FakeQuitEngine engine{3};
    ASSERT_TRUE(host.Start(engine.Entry()));
    EXPECT_TRUE(host.Shutdown());
    EXPECT_EQ(engine.seen, 3);
    EXPECT_FALSE(InterpreterAlive());
    EXPECT_EQ(Runtime().GuiRequest, 0);
}

TEST(EngineShutdown, NeverAcknowledgedGivesUpAfterTenResumes) {
    SessionScope session;
    Runtime().ShutdownCommand = nullptr;   // the fake engine takes the key itself
    HeadlessHost host;
    FakeQuitEngine engine{0};
    ASSERT_TRUE(host.Start(engine.Entry()));
    EXPECT_FALSE(host.Shutdown());
    EXPECT_EQ(engine.seen, 10);
    EXPECT_FALSE(InterpreterAlive());
}

TEST(EngineShutdown, APendingMessageDoesNotKeepTheEngineFromQuitting) {
    SessionScope session;
    Runtime().ShutdownCommand = nullptr;   // the fake engine takes the key itself
    HeadlessHost host;
    FakeQuitEngine engine{1};
    ASSERT_TRUE(host.Start(engine.Entry()));
    Runtime().PendingMessage = 35;
    EXPECT_TRUE(host.Shutdown());
    EXPECT_EQ(engine.seen, 1);
    EXPECT_EQ(Runtime().PendingMessage, 0);
}

TEST(EngineShutdown, AfterTheUserChoseToQuitTheEngineIsNotResumed) {
    SessionScope session;
    Runtime().ShutdownCommand = nullptr;   // the fake engine takes the key itself
    HeadlessHost host;
    FakeQuitEngine engine{1};
    ASSERT_TRUE(host.Start(engine.Entry()));
    Errors().QuitState = 1;
    EXPECT_FALSE(host.Shutdown());
    EXPECT_EQ(engine.seen, 0);
    EXPECT_FALSE(InterpreterAlive());
}

}  // namespace
}  // namespace orv
