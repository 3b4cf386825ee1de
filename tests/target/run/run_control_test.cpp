// G, T and P, background runs, stops and the pause of a running target,
// typed at the engine's prompt over the simulated board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/console/key_input.h"
#include "engine/errors.h"
#include "engine/session_state.h"
#include "engine/string_table.h"
#include "target/memory/memory_map.h"
#include "target/memory/target_memory.h"
#include "target/probe/probe_layer.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"
#include "target/run/run_control.h"
#include "target/v830/v830_asm.h"
#include "tests/target/memory_test_session.h"
#include "tests/target/run_test_support.h"

namespace orv {
namespace {

TEST_F(RunSession, LoopBreakpointStopsEachTimeRoundAndReportsItsNumber) {
    Out("BP 1002");
    Out("G ,/W");
    EXPECT_EQ(Pc(), 0x1002u);
    EXPECT_EQ(sim_->reg(10), 0u);
    EXPECT_EQ(Status(), std::string(StringTableEntry(111)) + "1");
    Out("G ,/W");
    EXPECT_EQ(Pc(), 0x1002u);
    EXPECT_EQ(sim_->reg(10), 1u) << "stopped the next time round";
    EXPECT_EQ(orv::Run().RunState, 0u);
}

TEST_F(RunSession, PassCountStopsTheThirdTime) {
    Out("BP 1002,3");
    Out("G ,/W");
    EXPECT_EQ(Pc(), 0x1002u);
    EXPECT_EQ(sim_->reg(10), 2u);
    EXPECT_EQ(Breaks().BreakpointTable[0].PassCount, 1);
    EXPECT_EQ(Status(), std::string(StringTableEntry(111)) + "1") << "a typed G reports the hit number";
}

TEST_F(RunSession, GoVariants) {
    struct Case {
        uint32_t start;
        const char* command;
        uint32_t pc;          // PC afterwards
        const char* message;  // "" when the command succeeds
    };
    const Case cases[] = {
        {0x1000, "G 1004", 0x1004, ""},
        {0x1100, "G =1000,1004", 0x1004, ""},
        {0x1000, "G =1100,1106,/W", 0x1106, ""},
        {0x1000, "G 1004,/c", 0x1004, ""},
        {0x1000, "G 1004 1002", 0x1000, "\n コマンドのフォーマットが不正です"},
        {0x1000, "G =xyz", 0x1000, "\n アドレス指定が誤りです"},
        {0x1000, "G @", 0x1000, "\n コマンド エラー"},
    };
    for (const Case& c : cases) {
        SetPc(c.start);
        const std::string out = Out(c.command);
        EXPECT_EQ(Pc(), c.pc) << c.command;
        if (*c.message) {
            EXPECT_NE(out.find(ToCp932(c.message)), std::string::npos) << c.command << out;
        }
        EXPECT_EQ(Breaks().BreakpointCount, 0) << "no temporary entry left by " << c.command;
        EXPECT_TRUE(sim_->breakpoints().empty()) << c.command;
    }
}

TEST_F(RunSession, BreakAddressOnAUserBreakpointKeepsItPlantedAndReportsIt) {
    Out("BP 1004");
    Out("G 1004");
    EXPECT_EQ(Pc(), 0x1004u);
    EXPECT_EQ(Status(), std::string(StringTableEntry(111)) + "1") << "the lowest number wins";
    EXPECT_EQ(Breaks().BreakpointCount, 1);
    EXPECT_EQ(sim_->breakpoints().count(0x1004), 1u);
}

TEST_F(RunSession, TraceAndStepOverCalls) {
    Out("T");
    EXPECT_EQ(Pc(), 0x1002u);
    Out("T 0");
    EXPECT_EQ(Pc(), 0x1002u);
    SetPc(0x1000);
    Out("BP 1004");
    Out("T 5");
    EXPECT_EQ(Pc(), 0x1004u) << "T with a count stops early at a breakpoint";
    EXPECT_EQ(sim_->reg(10), 1u);
    Out("BC *");

    SetPc(0x1100);
    Out("P");
    EXPECT_EQ(Pc(), 0x1104u);
    EXPECT_EQ(sim_->reg(12), 5u) << "the call ran";
    EXPECT_TRUE(sim_->breakpoints().empty()) << "the return break is gone";

    SetPc(0x1100);
    Out("T");
    EXPECT_EQ(Pc(), 0x1200u) << "T goes into the call";

    // A breakpoint already on the return address does the stopping.
    SetPc(0x1100);
    Out("BP 1104");
    Out("P");
    EXPECT_EQ(Pc(), 0x1104u);
    EXPECT_EQ(sim_->breakpoints().count(0x1104), 1u);
}

TEST_F(RunSession, StepsAndGoRefusedWhileRunning) {
    Out("G");
    ASSERT_EQ(orv::Run().RunState & 1, 1u) << "G alone returns with the target running";
    for (const char* line : {"T", "P", "G", "BP 1000", "BC *", "SYSC"})
        EXPECT_NE(Out(line).find(ToCp932("\n ターゲット実行中は使用できません")), std::string::npos) << line;
    host_.SendChar(27);
    Idle(8);
    EXPECT_EQ(orv::Run().RunState, 0u) << "Esc stopped the background run and the stop was reported";
    EXPECT_TRUE(Pc() >= 0x1002u && Pc() <= 0x1004u) << "stopped inside the loop";
}

TEST_F(RunSession, BackgroundGoStoppingAtABreakpointIsReported) {
    Out("BP 1004");
    const std::string out = Out("G");
    EXPECT_EQ(orv::Run().RunState, 0u);
    EXPECT_EQ(Pc(), 0x1004u);
    EXPECT_NE(out.find("BR\t1002"), std::string::npos) << "the instruction at the PC is shown: " << out;
}

TEST_F(RunSession, BackgroundGoRerunsPassCounts) {
    Out("BP 1002,3");
    Out("G");
    EXPECT_EQ(orv::Run().RunState, 0u);
    EXPECT_EQ(Pc(), 0x1002u);
    EXPECT_EQ(sim_->reg(10), 2u) << "passed twice, stopped the third time";
    EXPECT_EQ(Status(), std::string(StringTableEntry(111)) + "1");
}

TEST_F(RunSession, MemoryWriteWhileRunningPausesAndResumes) {
    Out("G");
    ASSERT_EQ(orv::Run().RunState, 1u);
    sim_->resetCallCounts();
    // The window side's kind of access: straight into target memory.
    WriteTargetByte(0x2000, 0x55);
    EXPECT_EQ(sim_->callCount(zelsim::ZelFn::Break), 1u);
    EXPECT_EQ(sim_->callCount(zelsim::ZelFn::Run), 1u);
    EXPECT_GE(sim_->callCount(zelsim::ZelFn::WriteMemory), 1u);
    EXPECT_EQ(orv::Run().RunState, 1u) << "running again";
    EXPECT_TRUE(sim_->running());
    EXPECT_EQ(sim_->readBytes(0x2000, 1)[0], 0x55);
    host_.SendChar(27);
    Idle(8);
    EXPECT_EQ(orv::Run().RunState, 0u);
}

// E while the target runs writes and says nothing more: the windows are
// not asked to refresh meanwhile (the Watch window would turn into its
// "target running" line, read as if the write had been refused); they
// refresh at the stop.
TEST_F(RunSession, EnterWhileRunningWritesAndAsksNoRefresh) {
    Out("W 2000");
    Out("G");
    ASSERT_EQ(orv::Run().RunState, 1u);
    host_.clearRequests();
    for (const char* line : {"EB 2000,55", "EW 2010,1234"}) {
        const std::string out = Out(line);
        EXPECT_EQ(out.find(ToCp932("\n ターゲット実行中は使用できません")), std::string::npos) << line << out;
        EXPECT_EQ(out.find(MessageString(msg::kVerifyError)), std::string::npos) << line << out;
    }
    EXPECT_EQ(sim_->readBytes(0x2000, 1)[0], 0x55);
    EXPECT_EQ(sim_->readBytes(0x2010, 2), (std::vector<uint8_t>{0x34, 0x12}));
    EXPECT_TRUE(std::none_of(host_.requests().begin(), host_.requests().end(),
                             [](const auto& r) { return r.code == GuiReqRefreshWindows; }));
    host_.SendChar(27);
    Idle(8);
    EXPECT_EQ(orv::Run().RunState, 0u);
}

TEST_F(RunSession, RunKeys) {
    Out("BP 1004");
    host_.SendKey(kKeyF1 + 4);  // F5: go
    Heartbeat();
    EXPECT_EQ(Pc(), 0x1004u);
    EXPECT_EQ(orv::Run().RunState, 0u);
    SetPc(0x1100);
    host_.SendKey(kKeyF1 + 9);  // F10: step over
    Heartbeat();
    EXPECT_EQ(Pc(), 0x1104u);
    host_.SendKey(kKeyF1 + 7);  // F8: trace
    Heartbeat();
    EXPECT_EQ(Pc(), 0x1106u);
    host_.SendKey(kKeyF1 + 4, kModCtrl);  // go to the function's return: needs the stack walk
    Heartbeat();
    EXPECT_EQ(Pc(), 0x1106u);
    EXPECT_EQ(DecodeErrorCode(ErrorCode()).text, ToCp932("ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません"));
}

// The probe's cause of the stop reaches the status line, even though the
// report's look at the code at the PC fails there.
TEST_F(RunSession, JumpIntoUnbackedMemoryReportsTheBusError) {
    ResetMemoryMap();  // no MAP lines: the whole space may be accessed
    Assemble(*sim_, 0x1300, {"movhi 0x1000,r0,r5", "jmp [r5]"});
    SetPc(0x1300);
    Out("G ,/W");
    EXPECT_EQ(Pc(), 0x10000000u);
    EXPECT_EQ(Status(), ZEL_TEXT_CAUSE_BUS_ERROR);
}

TEST_F(RunSession, EscDuringPassCountsStopsWithoutNumber) {
    Out("BP 1002,5");
    ProgramCounter() = 0x1002;
    orv::Run().EscPending = 1;
    EXPECT_EQ(CheckBreakpointHit(), 0) << "a real stop";
    EXPECT_EQ(Breaks().HitBreakpoint, 0);
    EXPECT_EQ(Breaks().BreakpointTable[0].PassCount, 4);
}

}  // namespace
}  // namespace orv
