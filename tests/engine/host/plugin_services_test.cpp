// The plug-in's services as a plug-in calls them: refusals while the target
// runs, Stop while it runs, the unsupported indexes, a pending request never
// overwritten, and the register numbers.
#include <gtest/gtest.h>

#include "engine/console/input_state.h"
#include "engine/host/api/plugin_services.h"
#include "engine/keys_test_dir.h"
#include "target/probe/probe_state.h"
#include "target/registers/register_table.h"

namespace orv {
namespace {

class PluginServices : public testing::TempDirSession {
protected:
    int32_t Call(int index, uintptr_t a = 0, uintptr_t b = 0, uintptr_t c = 0, uintptr_t d = 0) {
        return PluginServiceTable()[index](a, b, c, d);
    }
    static uintptr_t P(void* p) { return reinterpret_cast<uintptr_t>(p); }
};

TEST_F(PluginServices, WhileRunningOnlyStopAndTheQuestionsAnswer) {
    Probe().PluginTargetRunning = 1;
    uint8_t buffer[4] = {};
    uint16_t count = 7;
    uint32_t value = 0;
    EXPECT_EQ(Call(TIP_READ_MEMORY, 0x1000, 4, P(&count), P(buffer)), TIP_TARGET_RUNNING);
    EXPECT_EQ(Call(TIP_WRITE_MEMORY, 0x1000, 4, P(buffer), P(&count)), TIP_TARGET_RUNNING);
    EXPECT_EQ(Call(TIP_READ_REGISTER, 1, P(&value)), TIP_TARGET_RUNNING);
    EXPECT_EQ(Call(TIP_WRITE_REGISTER, 1, 5), TIP_TARGET_RUNNING);
    for (int index : {TIP_SHOW_CODE, TIP_SHOW_MEMORY, TIP_GO, TIP_STEP, TIP_SET_BREAKPOINT, TIP_CLEAR_BREAKPOINT})
        EXPECT_EQ(Call(index, 0x1000), TIP_TARGET_RUNNING) << index;
    EXPECT_EQ(PendingPluginRequest(), 0);
    uint16_t running = 0;
    EXPECT_EQ(Call(TIP_TARGET_STATE, P(&running)), TIP_OK);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(Call(TIP_STOP), TIP_OK);
    EXPECT_EQ(PendingPluginRequest(), 6);
    for (int index = 22; index < TIP_SERVICE_COUNT; ++index) EXPECT_EQ(Call(index), TIP_NOT_SUPPORTED) << index;
    EXPECT_EQ(Call(17), TIP_NOT_SUPPORTED);
    int32_t connected = 0;
    EXPECT_EQ(Call(TIP_CONNECTED, 0, 0, P(&connected)), TIP_OK);
    EXPECT_EQ(connected, 1);
}

TEST_F(PluginServices, APendingRequestIsNeverOverwritten) {
    ASSERT_EQ(Call(TIP_SHOW_MEMORY, 0x2000), TIP_OK);
    EXPECT_EQ(PendingPluginRequest(), 3);
    EXPECT_EQ(Call(TIP_GO), TIP_TARGET_RUNNING);
    EXPECT_EQ(Call(TIP_WRITE_REGISTER, 3, 9), TIP_TARGET_RUNNING);
    EXPECT_EQ(RegisterValue(3), 0u);
    EXPECT_EQ(PendingPluginRequest(), 3);
    EXPECT_EQ(Input().PluginRequestArg, 0x2000u);
}

// Each pump is one heartbeat in which the engine's poll takes the request:
// a Go starts a run that lasts until the target stops, so the service
// returns once the run is under way, not after the whole pump budget; a
// breakpoint is waited for until it is set.
TEST_F(PluginServices, AGoReturnsOnceItsRunHasStartedAndOtherRequestsWhenDone) {
    int pumps = 0;
    InstallPluginPump([&] {
        ++pumps;
        InputState& in = Input();
        if (in.PluginRequestKind == 4) {
            in.PluginRequestKind = 255;   // the run goes on inside the engine
            Probe().PluginTargetRunning = 1;
        } else if (in.PluginRequestKind == 7 && pumps >= 3) {
            in.PluginRequestKind = 0;
        }
    });
    EXPECT_EQ(Call(TIP_GO), TIP_OK);
    EXPECT_EQ(pumps, 1);
    Probe().PluginTargetRunning = 0;
    Input().PluginRequestKind = 0;
    pumps = 0;
    EXPECT_EQ(Call(TIP_SET_BREAKPOINT, 0x1000), TIP_OK);
    EXPECT_EQ(pumps, 3);
    EXPECT_EQ(PendingPluginRequest(), 0);
    InstallPluginPump(nullptr);
}

TEST_F(PluginServices, RegistersZeroToFortyTwo) {
    for (int n = 0; n <= 41; ++n) {
        Input().PluginRequestKind = 0;   // the engine's poll took the last one
        ASSERT_EQ(Call(TIP_WRITE_REGISTER, n, 0x100 + n), TIP_OK) << n;
        EXPECT_EQ(PendingPluginRequest(), n == 32 ? 10 : 9) << n;
        uint32_t value = 0;
        ASSERT_EQ(Call(TIP_READ_REGISTER, n, P(&value)), TIP_OK) << n;
        EXPECT_EQ(value, 0x100u + n) << n;
    }
    EXPECT_EQ(ProgramCounter(), 0x100u + 32);
    EXPECT_EQ(RegisterValue(33), 0x100u + 33);   // EIPC follows the PC
    uint32_t value = 0;
    EXPECT_EQ(Call(TIP_READ_REGISTER, 42, P(&value)), TIP_NO_REGISTER);
    EXPECT_EQ(Call(TIP_WRITE_REGISTER, 42, 1), TIP_NO_REGISTER);
}

TEST_F(PluginServices, SymbolsAndSourcesOfAnEmptyStoreAreNotFound) {
    uint32_t address = 0;
    EXPECT_EQ(Call(TIP_SYMBOL_ADDRESS, P(const_cast<char*>("main")), P(&address)), TIP_NOT_FOUND);
    const char* name = nullptr;
    int32_t offset = 0;
    EXPECT_EQ(Call(TIP_ADDRESS_SYMBOL, 0x1000, P(&name), P(&offset)), TIP_NOT_FOUND);
    EXPECT_EQ(Call(TIP_SHOW_SOURCE, 0x1000), TIP_NO_SOURCE);
    EXPECT_EQ(PendingPluginRequest(), 0);
}

}  // namespace
}  // namespace orv
