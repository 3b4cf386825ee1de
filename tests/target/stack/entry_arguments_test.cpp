// The demo stopped on the first instruction of scale(value, factor): nothing
// of its prologue has run, so its parameters are where the caller put them
// (r6 and r7), not yet in their frame slots. "?" reads them there, as the
// stop report, K and "? *" do, on every call (never the slot the previous
// call left behind).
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
        S().options.ToolChainMode = 4;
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

}  // namespace
}  // namespace orv
