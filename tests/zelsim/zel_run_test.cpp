// Run, step and break through the C interface on assembled programs: the
// stop causes the debugger decodes, continuing from a breakpoint, access
// events, and the cooperative execution inside the polls.
#include "zelsim_test_util.h"

namespace zelsim::test {
namespace {

// Counts r10 up to 5, stores it at 0x100, then halts.
struct CountingProgram {
    std::vector<uint32_t> at;
    explicit CountingProgram(Simulator& sim) {
        Assemble(sim, 0x1000,
                 {"MOV 0,r10", "ADD 1,r10", "CMP 5,r10", "BNZ 1002", "ST.W r10,100[r0]", "NOP", "HALT"}, &at);
        sim.setReg(ZEL_REG_PC, 0x1000);
    }
    uint32_t store() const { return at[4]; }
    uint32_t nop() const { return at[5]; }
    uint32_t halt() const { return at[6]; }
};

int32_t Cause(Probe& p) {
    uint32_t bits = p.breakStatus() & ZEL_BS_CAUSE_MASK;
    int bit = 10;
    while (bit < 24 && !(bits & (1u << bit))) ++bit;
    return bit == 24 ? 0 : ZEL_E_CAUSE_BASE + bit;
}

// Polls the run status until the target stops, as the debugger's stop check does.
void WaitStopped(Probe& p) {
    for (int i = 0; i < 100 && (p.runStatus() & ZEL_RS_RUNNING); ++i) {
    }
}

TEST(ZelRun, StopsAtABreakpointAndResumesThroughIt) {
    Probe p;
    CountingProgram prog(p.sim);
    ASSERT_EQ(p.breakpoint(true, 0, prog.store()), ZEL_OK);
    ASSERT_EQ(ZelRun(p.h), ZEL_OK);
    EXPECT_EQ(ZelRun(p.h), ZEL_E_RUNNING);
    WaitStopped(p);
    EXPECT_EQ(p.breakStatus(), CauseBit(ZEL_CAUSE_SWBREAK)) << "exactly one cause bit";
    EXPECT_EQ(p.getReg(ZEL_REG_PC), prog.store());
    EXPECT_EQ(p.getReg(10), 5u);
    EXPECT_EQ(p.sim.readWord(0x100), 0u) << "the instruction at the breakpoint has not run";

    // Resuming with the breakpoint still planted runs the store first.
    ASSERT_EQ(ZelRun(p.h), ZEL_OK);
    WaitStopped(p);
    EXPECT_EQ(Cause(p), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT);
    EXPECT_EQ(p.sim.readWord(0x100), 5u);
}

TEST(ZelRun, StepExecutesOneInstructionEvenOnABreakpoint) {
    Probe p;
    CountingProgram prog(p.sim);
    ASSERT_EQ(p.breakpoint(true, 0, 0x1000), ZEL_OK);
    ASSERT_EQ(ZelStep(p.h), ZEL_OK);
    EXPECT_EQ(p.getReg(ZEL_REG_PC), 0x1002u);
    EXPECT_EQ(p.breakStatus(), CauseBit(ZEL_CAUSE_STEP));
    EXPECT_EQ(p.runStatus(), 0);
}

TEST(ZelRun, StepIntoATrapReturns22) {
    Probe p;
    Assemble(p.sim, 0x1000, {"TRAP 3"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    p.sim.setReg(ZEL_REG_PSW, 0);  // NP is set after reset, which would make it fatal
    EXPECT_EQ(ZelStep(p.h), ZEL_E_STEP_EXCEPTION);
    EXPECT_EQ(p.getReg(ZEL_REG_PC), 0xFFFFFFA0u);
    EXPECT_EQ(p.getReg(ZEL_REG_EIPC), 0x1002u);
    EXPECT_EQ(p.breakStatus(), CauseBit(ZEL_CAUSE_STEP));
}

TEST(ZelRun, AccessEventsStopAfterTheAccessingInstruction) {
    struct Case {
        uint16_t io;
        uint32_t address;
        bool stops;
    } cases[] = {
        {0, 0x100, true},   // first byte of the stored word
        {0, 0x103, true},   // last byte
        {0, 0x104, false},  // behind it
        {1, 0x100, false},  // I/O space does not see memory stores
    };
    for (const auto& c : cases) {
        Probe p;
        CountingProgram prog(p.sim);
        ASSERT_EQ(p.breakpoint(true, ZEL_BP_KIND_EVENT0 + 1, c.address, c.io), ZEL_OK);
        ASSERT_EQ(ZelRun(p.h), ZEL_OK);
        WaitStopped(p);
        if (c.stops) {
            EXPECT_EQ(Cause(p), ZEL_E_CAUSE_BASE + ZEL_CAUSE_EVENT0 + 1) << c.address;
            EXPECT_EQ(p.getReg(ZEL_REG_PC), prog.nop()) << c.address;
        } else {
            EXPECT_EQ(Cause(p), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT) << c.address;
        }
    }
}

TEST(ZelRun, AnEventDuringAStepReplacesTheStepCause) {
    Probe p;
    CountingProgram prog(p.sim);
    p.sim.setReg(ZEL_REG_PC, prog.store());
    ASSERT_EQ(p.breakpoint(true, ZEL_BP_KIND_EVENT0 + 3, 0x100), ZEL_OK);
    ASSERT_EQ(ZelStep(p.h), ZEL_OK);
    EXPECT_EQ(p.breakStatus(), CauseBit(ZEL_CAUSE_EVENT0 + 3));
}

TEST(ZelRun, FaultsStopWithTheirCause) {
    struct Case {
        std::vector<const char*> code;
        int cause;
    } cases[] = {
        {{"MOVHI 1000,r0,r6", "LD.W 0[r6],r7"}, ZEL_CAUSE_BUS_ERROR},
        {{"MOVHI 1000,r0,r6", "ST.W r7,0[r6]"}, ZEL_CAUSE_BUS_ERROR},
        {{"HALT"}, ZEL_CAUSE_HALT},
    };
    for (const auto& c : cases) {
        Probe p;
        uint32_t address = 0x1000;
        for (const char* line : c.code) address = Assemble(p.sim, address, {line});
        p.sim.setReg(ZEL_REG_PC, 0x1000);
        EXPECT_EQ(p.sim.runUntilStop(1000), ZEL_E_CAUSE_BASE + c.cause) << c.code.back();
    }
}

TEST(ZelRun, BreakStopsARunningTargetUnlessTheBoardIgnoresIt) {
    Probe p;
    Assemble(p.sim, 0x1000, {"BR 1000"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    p.sim.setBudget(1000, 0);
    EXPECT_EQ(ZelBreak(p.h), ZEL_OK) << "a stopped target ignores the break";
    EXPECT_EQ(p.breakStatus(), 0u);
    ASSERT_EQ(ZelRun(p.h), ZEL_OK);
    EXPECT_EQ(p.runStatus(), ZEL_RS_RUNNING);
    uint64_t cycles = p.sim.cpu().cycles();
    EXPECT_EQ(p.runStatus(), ZEL_RS_RUNNING);
    EXPECT_EQ(p.sim.cpu().cycles(), cycles + 1000) << "each poll runs one budget";
    uint32_t pc = 0;
    EXPECT_EQ(ZelGetReg(p.h, ZEL_REG_PC, &pc), ZEL_E_RUNNING);

    p.sim.setIgnoreBreak(true);
    EXPECT_EQ(ZelBreak(p.h), ZEL_OK);
    EXPECT_EQ(p.runStatus(), ZEL_RS_RUNNING);
    p.sim.setIgnoreBreak(false);
    EXPECT_EQ(ZelBreak(p.h), ZEL_OK);
    EXPECT_EQ(p.runStatus(), 0);
    EXPECT_EQ(p.breakStatus(), CauseBit(ZEL_CAUSE_FORCED));

    ASSERT_EQ(ZelRun(p.h), ZEL_OK);
    ASSERT_EQ(ZelReset(p.h), ZEL_OK);
    EXPECT_EQ(p.runStatus(), 0);
    EXPECT_EQ(p.breakStatus(), 0u) << "reset clears the latched cause";
}

TEST(ZelRun, LiveReadsAdvanceTheRunningTarget) {
    Probe p;
    Assemble(p.sim, 0x1000, {"ADD 1,r10", "ST.W r10,0[r0]", "BR 1000"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    p.sim.setBudget(30, 0);
    ASSERT_EQ(ZelRun(p.h), ZEL_OK);
    uint8_t word[4];
    ASSERT_EQ(p.read(0, 4, word), ZEL_OK);
    EXPECT_EQ(zel_get32(word, 0), 10u);
    ASSERT_EQ(p.read(0, 4, word), ZEL_OK);
    EXPECT_EQ(zel_get32(word, 0), 20u);
}

TEST(ZelRun, SystemCallContinuationRunsTheNopAtTheHook) {
    Probe p;
    // main: JAL hook; ST.W r2 result; HALT.  hook: NOP; JMP [lp]
    Assemble(p.sim, 0x1000, {"JAL 2000", "ST.W r2,200[r0]", "HALT"});
    Assemble(p.sim, 0x2000, {"NOP", "JMP [lp]"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    ASSERT_EQ(p.breakpoint(true, 0, 0x2000), ZEL_OK);
    EXPECT_EQ(p.sim.runUntilStop(1000), ZEL_E_CAUSE_BASE + ZEL_CAUSE_SWBREAK);
    EXPECT_EQ(p.getReg(ZEL_REG_PC), 0x2000u);
    ASSERT_EQ(ZelSetReg(p.h, 2, 0x42), ZEL_OK);
    ASSERT_EQ(ZelRun(p.h), ZEL_OK);
    WaitStopped(p);
    EXPECT_EQ(Cause(p), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT);
    EXPECT_EQ(p.sim.readWord(0x200), 0x42u);
}

TEST(ZelRun, CpuStoresToProtectedRomAndFlashAreDropped) {
    Probe p;
    uint8_t rec[ZEL_ROM_SIZE] = {};
    zel_put16(rec, ZEL_ROM_AREA, 2);
    zel_put32(rec, ZEL_ROM_START, 0x00800000);
    zel_put32(rec, ZEL_ROM_LENGTH, 0x1000);
    ASSERT_EQ(ZelSetDataEx(p.h, ZEL_DATA_ROM_AREA, rec, ZEL_ROM_SIZE), ZEL_OK);
    Assemble(p.sim, 0x1000, {"MOVHI 80,r0,r6", "MOV 7,r7", "ST.W r7,0[r6]", "HALT"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    EXPECT_EQ(p.sim.runUntilStop(100), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT);
    EXPECT_EQ(p.sim.readWord(0x00800000), 0xFFFFFFFFu);

    zel_put16(rec, ZEL_ROM_WIDTH, ZEL_ROM_WRITE_ENABLE);
    ASSERT_EQ(ZelSetDataEx(p.h, ZEL_DATA_ROM_AREA, rec, ZEL_ROM_SIZE), ZEL_OK);
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    EXPECT_EQ(p.sim.runUntilStop(100), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT);
    EXPECT_EQ(p.sim.readWord(0x00800000), 7u);
}

TEST(ZelRun, InterruptsEnterTheirHandler) {
    Probe p;
    Assemble(p.sim, 0x1000, {"EI", "BR 1002"});
    // Level 4 handler at 0xFFFFFE40: halt there.
    Assemble(p.sim, 0xFFFFFE40, {"HALT"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    p.sim.setReg(ZEL_REG_PSW, 0);
    p.sim.setBudget(100, 0);
    ASSERT_EQ(ZelRun(p.h), ZEL_OK);
    EXPECT_EQ(p.runStatus(), ZEL_RS_RUNNING);
    EXPECT_EQ(p.native("sim irq 4"), "OK\n");
    WaitStopped(p);
    EXPECT_EQ(Cause(p), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT);
    EXPECT_EQ(p.getReg(ZEL_REG_PC) & 0xFFFFFFF0u, 0xFFFFFE40u);
    EXPECT_EQ(p.getReg(ZEL_REG_EIPC), 0x1002u);
}

}  // namespace
}  // namespace zelsim::test
