// The engine's coroutine: switches, aborts and their landing points, error
// traps, calls moved to the host's stack and shutdown.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/session_state.h"
#include "support/headless_host.h"

namespace orv {
namespace {

// True when two stack addresses lie on the same stack (within a megabyte).
bool SameStack(const void* a, const void* b) {
    // The addresses are turned into integers because subtracting pointers into different objects
    // is undefined; the difference is taken the positive way round since either stack may lie
    // higher.
    auto x = reinterpret_cast<std::intptr_t>(a);
    auto y = reinterpret_cast<std::intptr_t>(b);
    return (x > y ? x - y : y - x) < (1 << 20);
}

TEST(Coroutine, YieldOutsideTheEngineChangesNothing) {
    SessionScope session;
    HeadlessHost host;
    auto& r = Runtime();
    for (int withEngine = 0; withEngine < 2; ++withEngine) {
        if (withEngine) {
            ASSERT_TRUE(host.runInEngine([] {}));
        }
        // Marker values: outside the engine a yield has to return at once and leave both fields as
        // they were.
        r.InterpreterWait = 9;
        r.GuiRequest = 7;
        YieldToGui();
        EXPECT_EQ(r.InInterpreter, 0u);
        EXPECT_EQ(r.InterpreterWait, 9);
        EXPECT_EQ(r.GuiRequest, 7);
    }
}

TEST(Coroutine, EngineAndHostTakeTurnsOnTheirOwnStacks) {
    SessionScope session;
    int hostLocal = 0;
    const void* engineLocalAddress = nullptr;
    StartInterpreter([&] {
        int engineLocal = 0;
        engineLocalAddress = &engineLocal;
        auto& r = Runtime();
        for (uint32_t i = 1; i <= 3; ++i) {
            EXPECT_TRUE(OnInterpreterStack());
            EXPECT_EQ(r.InInterpreter, 1u);
            // The host reads this word after the switch, so each turn hands over its own number:
            // 1, 2, 3.
            r.Args.SetWord(0, i);
            r.InterpreterWait = kWaitInput;
            YieldToGui();
        }
        InterpreterIdle();
    });
    auto& r = Runtime();
    for (uint32_t i = 1; i <= 3; ++i) {
        ResumeInterpreter();
        EXPECT_FALSE(OnInterpreterStack());
        EXPECT_EQ(r.InInterpreter, 0u);
        EXPECT_EQ(r.Args.Word(0), i);
    }
    EXPECT_FALSE(SameStack(engineLocalAddress, &hostLocal));
    // The fourth resume lets the engine leave its loop and reach InterpreterIdle, which asks for
    // the frame to close and parks.
    ResumeInterpreter();
    EXPECT_EQ(r.GuiRequest, GuiReqCloseFrame);
    EXPECT_EQ(r.InterpreterWait, kWaitParked);
    EXPECT_GT(InterpreterStackHighWater(), 0u);
    EXPECT_LT(InterpreterStackHighWater(), kInterpreterStackSize);
    FreeInterpreter();
    EXPECT_FALSE(InterpreterAlive());
}

// A command that changes globals and aborts: the landing point sees the
// globals as the command left them, and nothing behind the abort ran.
TEST(Coroutine, AbortInsideACommandLandsAtTheMainLoop) {
    SessionScope session;
    HeadlessHost host;
    int commandsLanded = 0;
    bool ranPastAbort = false;
    ASSERT_TRUE(host.runInEngine([&] {
        // Marks the main loop as the landing point. Without it an abort inside the engine counts
        // as one before the main loop and shows the RETMAIN0 box.
        SaveMainLoopContext();
        for (int line = 0; line < 2; ++line) {
            try {
                Interp().Radix = 10;
                ErrorFlag() = 0;
                ReportError(msg::kCommandError);
                AbortToMainLoop();
                ranPastAbort = true;
            } catch (const EngineAbort&) {
                ++commandsLanded;
                EXPECT_EQ(Interp().Radix, 10);
                EXPECT_EQ(ErrorFlag(), 1);
            }
        }
    }));
    EXPECT_EQ(commandsLanded, 2);
    EXPECT_FALSE(ranPastAbort);
    EXPECT_TRUE(host.services().boxes.empty());
    EXPECT_EQ(PendingMessage(), 0) << "inside the engine the error is printed, not left pending";
}

TEST(Coroutine, AbortInTrappedHostActionLandsOnceBehindItsTrap) {
    SessionScope session;
    HeadlessHost host;
    int workRuns = 0;
    int landings = 0;
    // The trap catches the abort and turns it into a false return; code behind the call goes on as
    // usual.
    bool completed = RunUnderErrorTrap([&] {
        ++workRuns;
        ReportError(12);
        AbortToMainLoop();
    });
    if (!completed) ++landings;
    EXPECT_EQ(workRuns, 1);
    EXPECT_EQ(landings, 1);
    // The report ran on the host, so it was left pending as 12 + 1 = 13. The abort did not clear
    // it.
    EXPECT_EQ(PendingMessage(), 13);
    EXPECT_FALSE(IsTrapSaved());
    EXPECT_TRUE(host.services().boxes.empty()) << "a trapped abort shows no RETMAIN1 box";

    // With the message still pending the next trapped action is skipped.
    EXPECT_FALSE(RunUnderErrorTrap([&] { ++workRuns; }));
    // Still 1, so the second action was not started. A false result can thus mean aborted or
    // skipped, and the caller cannot tell which from it.
    EXPECT_EQ(workRuns, 1);
}

TEST(Coroutine, TrapsNestAndAnAbortLandsBehindTheInnermost) {
    SessionScope session;
    HeadlessHost host;
    std::string path;
    bool outer = RunUnderErrorTrap([&] {
        bool inner = RunUnderErrorTrap([&] {
            path += "inner ";
            AbortToMainLoop();
        });
        path += inner ? "inner-done " : "inner-landed ";
        EXPECT_TRUE(IsTrapSaved()) << "the outer trap is still armed";
        // The inner trap is gone by now, so this second abort unwinds to the outer one and
        // "outer-done" is not reached.
        AbortToMainLoop();
    });
    path += outer ? "outer-done" : "outer-landed";
    EXPECT_EQ(path, "inner inner-landed outer-landed");
    EXPECT_FALSE(IsTrapSaved());
}

TEST(Coroutine, AbortWithoutTrapInHostCodeShowsRetmain1) {
    SessionScope session;
    HeadlessHost host;
    EXPECT_FALSE(RunEngineAction([] { AbortToMainLoop(); }));
    ASSERT_EQ(host.services().boxes.size(), 1u);
    EXPECT_EQ(host.services().boxes[0].text, "ABORT(RETMAIN1)");
    EXPECT_EQ(host.services().boxes[0].caption, "ORVANTE ERROR");
}

TEST(Coroutine, AbortBeforeTheMainLoopShowsRetmain0AndParks) {
    SessionScope session;
    HeadlessHost host;
    // The body aborts without SaveMainLoopContext or MarkMainLoopReached having run. The engine
    // shows its box and then asks for the frame to close, in that order, and Start reports false.
    bool started = host.Start([] { AbortToMainLoop(); });
    EXPECT_FALSE(started);
    ASSERT_EQ(host.services().boxes.size(), 1u);
    EXPECT_EQ(host.services().boxes[0].text, "ABORT(RETMAIN0)");
    EXPECT_EQ(host.requestCodes(), (std::vector<uint16_t>{GuiReqMessageBox, GuiReqCloseFrame}));
}

TEST(Coroutine, CallsOnTheGuiStackRunOnTheHostStackWithValueAndExceptions) {
    SessionScope session;
    HeadlessHost host;
    int hostLocal = 0;
    const void* callLocal = nullptr;
    const void* engineLocal = nullptr;
    int value = 0;
    std::string caught;
    ASSERT_TRUE(host.runInEngine([&] {
        int here = 0;
        engineLocal = &here;
        // Hands the lambda to the host's stack, waits for it and brings its result back to the
        // engine.
        value = RunOnGuiStack([&] {
            int inCall = 0;
            callLocal = &inCall;
            EXPECT_FALSE(OnInterpreterStack());
            return 42;
        });
        EXPECT_TRUE(OnInterpreterStack());
        try {
            // The return type is spelled out because a lambda that just throws would be deduced as
            // void. The exception must reach the engine with its type and text.
            RunOnGuiStack([]() -> int { throw std::runtime_error("probe failed"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        // An abort thrown on the host's stack lands at the engine's trap.
        EXPECT_FALSE(RunUnderErrorTrap([] { RunOnGuiStack([] { AbortToMainLoop(); }); }));
    }));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(caught, "probe failed");
    EXPECT_TRUE(SameStack(callLocal, &hostLocal));
    EXPECT_FALSE(SameStack(engineLocal, &hostLocal));

    // Called from the host it runs in place.
    const void* inPlace = nullptr;
    EXPECT_EQ(RunOnGuiStack([&] {
                  int l = 0;
                  inPlace = &l;
                  return 7;
              }),
              7);
    EXPECT_TRUE(SameStack(inPlace, &hostLocal));
}

// A command in the middle of a long listing when the frame closes: the
// shutdown command still runs (state saved), the command's frames are
// unwound and the stack is freed.
TEST(Coroutine, ShutdownFromTheMiddleOfACommandSavesStateAndFreesTheStack) {
    SessionScope session;
    HeadlessHost host;
    bool stateSaved = false;
    bool listingUnwound = false;
    // Sets its flag when destroyed, which shows that the frame holding it was unwound and not just
    // dropped with the stack.
    struct Guard {
        bool* flag;
        ~Guard() { *flag = true; }
    };
    ASSERT_TRUE(host.Start([&] {
        Runtime().ShutdownCommand = [&] { stateSaved = true; };
        SaveMainLoopContext();
        MarkMainLoopReached();
        // Waits for the first key.
        Runtime().InterpreterWait = kWaitInput;
        YieldToGui();
        // The command: a listing that gives up time slices.
        Guard g{&listingUnwound};
        // The loop has no exit of its own. It ends because shutdown unwinds it from within
        // YieldToGui, and that is what runs the guard's destructor.
        for (;;) {
            Runtime().InterpreterWait = kWaitBusy;
            YieldToGui();
        }
    }));
    // The key ends the wait for input; the engine then enters the listing and gives the turn back
    // with kWaitBusy.
    host.SendChar('D');
    EXPECT_TRUE(InterpreterAlive());
    EXPECT_EQ(Runtime().InterpreterWait, kWaitBusy);
    EXPECT_TRUE(host.Shutdown());
    EXPECT_TRUE(stateSaved);
    EXPECT_TRUE(listingUnwound);
    EXPECT_FALSE(InterpreterAlive());
}

TEST(Coroutine, WithoutAShutdownCommandTheKeyIsLeftForTheEnginesPoll) {
    SessionScope session;
    // With no command set, the yield returns as for an ordinary key and the engine finds the
    // shutdown key in InputKey.
    Runtime().ShutdownCommand = nullptr;
    HeadlessHost host;
    uint16_t seen = 0;
    host.queueKey(kShutdownKey);
    ASSERT_TRUE(host.runInEngine([&] {
        Runtime().InterpreterWait = kWaitInput;
        YieldToGui();
        seen = Runtime().InputKey;
    }));
    EXPECT_EQ(seen, kShutdownKey);
}

// Each frame holds a kilobyte that cannot be optimised away.
int Descend(int depth) {
    // The size has to stay in step with the death test, which divides the stack size by 1024 to
    // get its depth.
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == 0) return frame[0];
    // Used after the call through the frame, so no optimiser turns the
    // recursion into a loop.
    frame[1] = static_cast<char>(Descend(depth - 1));
    return frame[1] + frame[0];
}

// The depth is one frame for each kilobyte of stack plus 64 more, so the recursion needs at least
// 64 KB beyond the end. The threadsafe style runs the test program anew for the child process, so
// the crash does not touch this one.
TEST(CoroutineDeathTest, AnOverflowOfTheEngineStackStopsLoudly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SessionScope session;
            StartInterpreter([] { Descend(static_cast<int>(kInterpreterStackSize / 1024) + 64); });
            ResumeInterpreter();
        },
        "");
}

TEST(Coroutine, AnErrorEscapingTheEngineReachesTheHost) {
    SessionScope session;
    StartInterpreter([] { throw std::logic_error("bug"); });
    // The exception leaves the engine through the resume that was running it. The engine is then
    // gone without a call to FreeInterpreter.
    EXPECT_THROW(ResumeInterpreter(), std::logic_error);
    EXPECT_FALSE(InterpreterAlive());
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(GuiRequestBlock, PointersSurviveAndHalvesStaySeparate) {
    GuiRequestArgs a;
    const char value[] = " (int) i = 3";
    const char expr[] = "i";
    InspectRequest{12, 7, value, expr}.Put(a);
    InspectRequest in = InspectRequest::From(a);
    EXPECT_EQ(in.column, 12);
    EXPECT_EQ(in.row, 7);
    // On plain pointers EXPECT_EQ compares addresses, so this checks that the whole pointer came
    // back, not a text of equal content.
    EXPECT_EQ(in.valueLine, value);
    EXPECT_EQ(in.expression, expr);

    const uint16_t order[] = {2, 0, 1};
    const uint16_t modules[] = {5, 6, 7};
    ModuleDialogRequest{3, 1, order, modules}.Put(a);
    // The answer is written into the same block as the request. It must keep its sign and leave
    // count and moduleNumbers as they were.
    ModuleDialogRequest::Answer(a, -1);
    EXPECT_EQ(ModuleDialogRequest::Answer(a), -1);
    EXPECT_EQ(ModuleDialogRequest::From(a).count, 3);
    EXPECT_EQ(ModuleDialogRequest::From(a).moduleNumbers, modules);

    char line[256] = "abc";
    ListDialogRequest{1, 4, line}.Put(a);
    EXPECT_FALSE(ListDialogRequest::Cancelled(a));
    EXPECT_EQ(ListDialogRequest::From(a).buffer, line);
    ListDialogRequest::Cancel(a);
    EXPECT_TRUE(ListDialogRequest::Cancelled(a));
    EXPECT_STREQ(GuiRequestName(GuiReqCloseFrame), "GuiReqCloseFrame");
    EXPECT_STREQ(GuiRequestName(3), "");
}

}  // namespace
}  // namespace orv
