// Keys and window-side commands that arrive while a command runs the target
// (a go that waits for its stop, a trace loop): answered at once, never
// left in the mailbox to act after the stop at another place. Keys typed
// during a single step, and text typed while a run keeps its command busy,
// wait in order for the prompt.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/console/screen_state.h"
#include "engine/host/runtime_state.h"
#include "target/run/breakpoint_state.h"
#include "target/run/run_control.h"
#include "tests/target/run_test_support.h"
#include "views/code/code_area.h"

namespace orv {
namespace {

constexpr uint16_t kRunningStatus = 0x8000 | 26;  // status text 726
constexpr uint16_t kClick = 0x8010;
constexpr uint16_t kPageDown = 0x8001;

class RunInput : public RunSession {
protected:
    void SetUp() override {
        RunSession::SetUp();
        // A run polls its keys by the clock; the board runs a short
        // while between two polls.
        host_.services().tickStep = 1;
        sim_->setBudget(2000, 0);
    }
    // A command line typed and entered without waiting for the prompt: the
    // engine is left inside the command.
    void Enter(const std::string& line) {
        for (unsigned char c : line) host_.SendChar(c);
        host_.SendChar(13);
    }
    bool Busy() { return (Runtime().InterpreterWait & 8) != 0; }
    void ClickCodeRow(int column) {
        Input().ClickColumn = static_cast<int16_t>(column);
        Input().ClickRow = static_cast<int16_t>(CodeFirstRow() + 1);
        host_.SendCommand(kClick);
    }
    // Each input: what it sends, and whether the running status answers it.
    struct Case {
        const char* what;
        std::function<void()> send;
        bool refused;
    };
    std::vector<Case> Cases() {
        return {
            {"a click in the mark area", [this] { ClickCodeRow(2); }, true},
            {"F5, go", [this] { host_.SendKey(kKeyF1 + 4); }, true},
            {"F9, breakpoint", [this] { host_.SendKey(kKeyF1 + 8); }, true},
            {"Ctrl+F5, go to the return", [this] { host_.SendKey(kKeyF1 + 4, kModCtrl); }, true},
            {"the scroll bar", [this] { host_.SendCommand(kPageDown); }, true},
            {"^R, page up", [this] { host_.SendChar(18, kModCtrl); }, true},
            {"a letter", [this] { host_.SendChar('a'); }, false},
        };
    }
    // Sends every case while the run goes on and checks its answer.
    void SendCasesWhileRunning(const std::function<bool()>& running) {
        for (const Case& c : Cases()) {
            ErrorCode() = 0;
            c.send();
            for (int i = 0; i < 3; ++i) host_.ProcessInput();
            EXPECT_TRUE(running()) << c.what;
            EXPECT_EQ(ErrorCode(), c.refused ? kRunningStatus : 0) << c.what;
            EXPECT_EQ(Runtime().InputKey, 0) << c.what << " is not left in the mailbox";
        }
    }
    // Esc ends the run; the engine is back at the prompt with nothing left
    // to act on the new place.
    void StopWithEsc() {
        host_.SendChar(27);
        Heartbeat();
        EXPECT_EQ(Runtime().InterpreterWait, 1) << "back at the prompt";
        EXPECT_FALSE(TargetRunning());
        for (int i = 0; i < 20; ++i) host_.ProcessInput();
        EXPECT_FALSE(TargetRunning()) << "no run started after the stop";
        EXPECT_EQ(Breaks().BreakpointCount, 0) << "no breakpoint set after the stop";
    }
};

TEST_F(RunInput, KeysAndClicksDuringAWaitedGoAreRefusedAtOnce) {
    Enter("G ,/W");
    ASSERT_TRUE(TargetRunning());
    ASSERT_TRUE(Busy()) << "the go waits for its stop";
    SendCasesWhileRunning([] { return TargetRunning(); });

    // Home moves the input between the windows as at the prompt.
    const bool focus = Screen().CodeWindowFocus;
    ErrorCode() = 0;
    host_.SendKey(kKeyHome);
    EXPECT_NE(Screen().CodeWindowFocus, focus);
    EXPECT_EQ(ErrorCode(), 0);
    EXPECT_TRUE(TargetRunning());
    StopWithEsc();
}

TEST_F(RunInput, KeysAndClicksDuringATraceLoopAreRefusedAndCtrlZeroEndsIt) {
    Enter("T 10000");
    ASSERT_TRUE(Busy()) << "the trace loop runs";
    SendCasesWhileRunning([this] { return Busy(); });
    host_.SendChar('0', kModCtrl);
    Heartbeat();
    EXPECT_EQ(Runtime().InterpreterWait, 1) << "Ctrl+0 ended the loop";
    EXPECT_LT(sim_->reg(10), 0x4000u) << "long before its 10000 (hex) steps";
    EXPECT_EQ(Breaks().BreakpointCount, 0);
}

// A call at 1400 to a function at 1500 that counts r13 down from 100000
// (hex) before it returns: a step over the call keeps the engine busy.
class LongStep : public RunInput {
protected:
    void SetUp() override {
        RunInput::SetUp();
        Assemble(*sim_, 0x1400, {"jal 0x1500", "add 1,r11", "br 0x1406"});
        Assemble(*sim_, 0x1500, {"movhi 0x10,r0,r13", "add -1,r13", "bne 0x1504", "jmp [lp]"});
        SetPc(0x1400);
    }
    void UntilPrompt() {
        for (int i = 0; i < 20000 && (Runtime().InterpreterWait != 1 || TargetRunning()); ++i) host_.ProcessInput();
        Heartbeat();
    }
};

TEST_F(LongStep, StepKeysAndTextTypedDuringAStepActAfterItInOrder) {
    host_.SendKey(kKeyF1 + 9);
    ASSERT_TRUE(Busy()) << "the step over the call runs";
    ErrorCode() = 0;
    host_.SendKey(kKeyF1 + 9);
    EXPECT_EQ(ErrorCode(), 0) << "the second F10 was refused";
    for (unsigned char c : std::string("N 10")) host_.SendChar(c);
    host_.SendChar(13);
    UntilPrompt();
    EXPECT_EQ(Pc(), 0x1406u) << "both steps ran";
    EXPECT_EQ(sim_->reg(11), 1u);
    EXPECT_EQ(Interp().Radix, 10) << "the line typed during the step ran after it";
}

TEST_F(LongStep, TextTypedDuringAWaitedGoRunsAtThePromptAfterItsStop) {
    Enter("G =1400,1404");
    ASSERT_TRUE(Busy()) << "the go waits for its break";
    ErrorCode() = 0;
    host_.SendKey(kKeyF1 + 4);
    EXPECT_EQ(ErrorCode(), kRunningStatus) << "F5 is answered at once";
    for (unsigned char c : std::string("N 10")) host_.SendChar(c);
    host_.SendChar(13);
    UntilPrompt();
    EXPECT_EQ(Pc(), 0x1404u);
    EXPECT_EQ(Interp().Radix, 10) << "the line typed during the go ran after its stop";
    EXPECT_FALSE(TargetRunning()) << "the refused F5 ran after all";
}

}  // namespace
}  // namespace orv
