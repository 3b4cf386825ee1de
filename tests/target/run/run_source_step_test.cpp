// Source-level steps over a program loaded with L: the first step runs to
// main, later ones stop at line starts, into or over calls.
#include <gtest/gtest.h>

#include <string>

#include "engine/session_state.h"
#include "program/symbols/symbol_lookup.h"
#include "target/run/breakpoints.h"
#include "target/run/run_control.h"
#include "tests/target/memory_test_session.h"

namespace orv {
namespace {

class SourceSteps : public testing::TargetSession {
protected:
    void SetUp() override {
        TargetSession::SetUp();
        Out(std::string("L ") + ORV_BUILD_DIR "/fixtures/v830/run_steps.elf");
        ASSERT_NE(Loader().MainSymbol, 0u);
        ASSERT_EQ(Loader().HasLineInfo, 1);
        Loader().SourceLevel = 2;  // the code area shows source
        Heartbeat();
    }
    void Heartbeat() {
        for (int i = 0; i < 100 && Runtime().InterpreterWait != 1; ++i) {
            if ((ErrorCode() & 0xC000) == 0x4000) ErrorCode() = 0x2000;
            host_.ProcessInput();
        }
    }
    std::string Step(const std::string& line) {
        std::string out = Out(line);
        Heartbeat();
        return out;
    }
    // "STEPS.C:9" for the PC's line start ("" when the PC starts no line).
    std::string Where() {
        uint32_t line = 0;
        const auto file = LineOfAddress(sim_->reg(ZEL_REG_PC), line);
        return file ? *file + ":" + std::to_string(line) : "";
    }
};

TEST_F(SourceSteps, FirstStepRunsToMainThenLineByLine) {
    Step("T");
    EXPECT_EQ(Where(), "STEPS.C:8");
    EXPECT_EQ(Loader().MainSymbol, 0u);
    EXPECT_EQ(Breaks().BreakpointCount, 0) << "the run to main left no entry";
    EXPECT_TRUE(sim_->breakpoints().empty());
    Step("T");
    EXPECT_EQ(Where(), "STEPS.C:9");
    Step("P");
    EXPECT_EQ(Where(), "STEPS.C:10") << "over the call";
    EXPECT_EQ(sim_->reg(10), 8u);
}

TEST_F(SourceSteps, TraceGoesIntoTheCall) {
    Step("T 2");
    EXPECT_EQ(Where(), "STEPS.C:9");
    Step("T");
    EXPECT_EQ(Where(), "STEPS.C:3");
    Step("T 2");
    EXPECT_EQ(Where(), "STEPS.C:10") << "back in main after the return";
}

// The breakpoint's command text is the next line after the stop.
TEST_F(SourceSteps, BreakpointOnALineStopsAGoAndRunsItsCommand) {
    Step("BP .STEPS.C:4,,N 10");
    ASSERT_EQ(Interp().Radix, 16);
    Step("G ,/W");
    EXPECT_EQ(Where(), "STEPS.C:4");
    EXPECT_EQ(Interp().Radix, 10) << "the command ran";
    EXPECT_EQ(Breaks().HitBreakpoint, 0) << "taken with the command";
}

}  // namespace
}  // namespace orv
