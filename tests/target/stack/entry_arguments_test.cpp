// The demo stopped in scale(value, factor). On its first instruction
// nothing of its prologue has run, so its parameters are where the caller
// put them (r6 and r7), not yet in their frame slots; after the prologue
// they are in their slots. "?" reads them where they are, as the stop
// report, K and "? *" do, on every call (never the slot the previous call
// left behind, never a register the prologue has left).
#include <gtest/gtest.h>

#include <string>

#include "engine/session_state.h"
#include "tests/target/run_test_support.h"

namespace orv {
namespace {

class EntryArguments : public RunSession {
protected:
    void SetUp() override {
        RunSession::SetUp();
        // As -XG sets it: the G tool chain's frames are sp-based.
        S().options.ToolChainMode = 4;
        S().options.FramePointerRegister = 3;
        // As a script types them: "? *" lists more lines than the test
        // host's command region holds, and must not pause.
        Input().PipedInput = true;
        Out(std::string("L ") + ORV_BUILD_DIR + "/examples/demo/demo.elf");
    }
};

TEST_F(EntryArguments, EveryViewReadsTheParametersWhereTheyAre) {
    Out("BP scale");
    for (int call = 1; call <= 3; ++call) {
        SCOPED_TRACE(call);
        const std::string value = std::to_string(call);
        const std::string stop = Out("G ,/W");
        const std::string args = "scale(value=" + value + ",factor=2)";
        ASSERT_NE(stop.find(args), std::string::npos) << stop;
        EXPECT_NE(Out("K").find(args), std::string::npos);
        const std::string all = Out("? *");
        EXPECT_NE(all.find("(int )value = " + value + " ("), std::string::npos) << all;
        EXPECT_NE(all.find("(int )factor = 2 ("), std::string::npos) << all;
        EXPECT_NE(Out("? value").find("(int ) " + value + " ("), std::string::npos) << Out("? value");
        EXPECT_NE(Out("? factor").find("(int ) 2 ("), std::string::npos) << Out("? factor");
        EXPECT_NE(Out("? value*factor").find("(int ) " + std::to_string(2 * call) + " ("), std::string::npos);
    }
}

// Past the prologue the parameters live in their frame slots, which the
// function may change while the argument registers keep what the caller
// passed: every view reads the slot. value is changed there, so a view that
// read r6 would still say 1.
TEST_F(EntryArguments, AfterThePrologueEveryViewReadsTheFrameSlot) {
    Out("BP .demo.c:19");
    const std::string stop = Out("G ,/W");
    ASSERT_NE(stop.find("(value=1,factor=2)"), std::string::npos) << stop;
    Out("VAL value = 9");
    const std::string args = "(value=9,factor=2)";
    EXPECT_NE(Out("K").find(args), std::string::npos) << Out("K");
    EXPECT_NE(Out("? value").find("(int ) 9 ("), std::string::npos) << Out("? value");
    EXPECT_NE(Out("? *").find("(int )value = 9 ("), std::string::npos) << Out("? *");
    EXPECT_NE(Out("? value*factor").find("(int ) 18 ("), std::string::npos) << Out("? value*factor");
}

}  // namespace
}  // namespace orv
