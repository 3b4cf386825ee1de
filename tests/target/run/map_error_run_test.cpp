// The code window's go-to outside the map reports message 108 and leaves
// nothing behind: the next run starts and stops at its breakpoint. The demo
// runs with its host service hook on, as init.mcr leaves it, so G waits for
// the stop. (Commands that read outside the map: the demo sessions of the
// text-mode program.)
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/host/trapped_request.h"
#include "program/symbols/symbol_lookup.h"
#include "target/registers/register_table.h"
#include "target/run/run_control.h"
#include "tests/target/memory_test_session.h"
#include "views/code/code_area.h"

namespace orv {
namespace {

class MapErrorThenRun : public testing::TargetSession {
protected:
    void SetUp() override {
        TargetSession::SetUp();
        // A run polls its keys by the clock.
        host_.services().tickStep = 1;
        Out(std::string("L ") + ORV_BUILD_DIR + "/examples/demo/demo.elf");
        Screen().CodeWindowRows = 22;
        Screen().CommandWindowRows = 10;
        FitScreenRows(kWindowKindCode);
        Out("SYSC morva_syscall");
        Out("BP record");
        ASSERT_NE(SymbolValue("record", record_), 0);
        mapError_ = MessageString(msg::kBusAddressMapError);
    }
    // G stops at the breakpoint and leaves the target stopped.
    void ExpectRunStopsAtRecord(const std::string& what) {
        const std::string out = Out("G");
        char pc[32];
        std::snprintf(pc, sizeof pc, "PC:%08X", record_);
        EXPECT_NE(out.find(pc), std::string::npos) << what << ": " << out;
        EXPECT_EQ(out.find(mapError_), std::string::npos) << what << ": " << out;
        EXPECT_FALSE(TargetRunning()) << what;
        EXPECT_EQ(ProgramCounter(), record_) << what;
    }
    uint32_t record_ = 0;
    std::string mapError_;
};

// The code window's go-to outside the map (disassembly) reports message 108
// in the status bar; the engine's next run is as if it had not happened.
TEST_F(MapErrorThenRun, AGoToOutsideTheMapKeepsNothingForTheNextRun) {
    Out("U");
    ASSERT_EQ(CodeArea().CodeAreaMode, kCodeModeDisassembly);
    EXPECT_EQ(RunTrappedRequest("1020", TrappedGoTo), 0);
    EXPECT_EQ(RunTrappedRequest("80000000", TrappedGoTo), 1);
    EXPECT_EQ(ErrorCode(), msg::kBusAddressMapError + 1);
    ExpectRunStopsAtRecord("go-to 80000000");
}

}  // namespace
}  // namespace orv
