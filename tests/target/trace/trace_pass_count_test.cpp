// The trace after a stop on a breakpoint with a pass count: the run resumed
// past each counted pass goes on recording, so the trace holds the whole
// path to the stop the user sees (here the demo's three calls of scale),
// ending with the call it stopped on.
#include <gtest/gtest.h>

#include <string>

#include "engine/session_state.h"
#include "tests/target/trace/trace_test_support.h"

namespace orv {
namespace {

class TracePassCount : public RunSession {
protected:
    void SetUp() override {
        RunSession::SetUp();
        S().options.ToolChainMode = 4;
    }
    // Frames of the demo's call of scale in main (the JAL at 10C0) that the
    // trace holds, and the address of its newest frame.
    static int CallsOfScale(uint32_t& newest) {
        int calls = 0;
        newest = 0;
        for (const auto& [frame, records] : ProbeFrames(0)) {
            newest = records.front().address;
            if (newest == kCallOfScale) ++calls;
        }
        return calls;
    }
    static constexpr uint32_t kCallOfScale = 0x10C0;
};

// A run that waits for the stop (the host-service hook is on) and one in
// the background (no hook) alike.
TEST_F(TracePassCount, TheTraceRunsOnPastTheCountedPasses) {
    for (const bool hook : {true, false}) {
        SCOPED_TRACE(hook ? "waiting run" : "background run");
        Out(std::string("L ") + ORV_BUILD_DIR + "/examples/demo/demo.elf");
        if (!hook) Out("SYSC OFF");
        Out("BP scale,3");
        Out("G");
        Idle(100);
        ASSERT_EQ(Pc(), 0x1020u);
        uint32_t newest = 0;
        EXPECT_EQ(CallsOfScale(newest), 3);
        EXPECT_EQ(newest, kCallOfScale) << "the trace ends with the call the run stopped after";
    }
}

}  // namespace
}  // namespace orv
