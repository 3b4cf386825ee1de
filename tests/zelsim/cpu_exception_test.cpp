// Exception entry and return, interrupts, HALT, breakpoints and the stops.
#include "cpu_test_board.h"

namespace cputest {
namespace {

namespace psw = zelsim::psw;
using zelsim::V830Flow;

TEST(CpuException, ResetState) {
    TestBoard b;
    b.cpu.setReg(5, 1);
    b.cpu.reset();
    EXPECT_EQ(b.cpu.pc(), 0xFFFFFFF0u);
    EXPECT_EQ(b.cpu.psw(), 0x00008000u);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kECR), 0x0000FFF0u);
    EXPECT_EQ(b.cpu.reg(5), 0u);
}

TEST(CpuException, ProbeRegisterNumbers) {
    TestBoard b;
    EXPECT_TRUE(b.cpu.setProbeReg(0, 7));
    EXPECT_TRUE(b.cpu.setProbeReg(32, 0x1235));
    EXPECT_TRUE(b.cpu.setProbeReg(33 + 16, 0xAAAA));  // DPC
    EXPECT_TRUE(b.cpu.setProbeReg(33 + 17, 0x3));     // DPSW
    EXPECT_TRUE(b.cpu.setProbeReg(64, 0x55));         // HCCW
    EXPECT_TRUE(b.cpu.setProbeReg(37, 0x1234));       // ECR: ignored
    EXPECT_FALSE(b.cpu.setProbeReg(65, 1));
    uint32_t v = 1;
    EXPECT_TRUE(b.cpu.probeReg(0, v));
    EXPECT_EQ(v, 0u);
    b.cpu.probeReg(32, v);
    EXPECT_EQ(v, 0x1234u);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kDPC), 0xAAAAu);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kDPSW), 3u);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kHCCW), 0x55u);
    b.cpu.probeReg(37, v);
    EXPECT_EQ(v, 0x0000FFF0u);
}

TEST(CpuException, TrapEntryAndReturn) {
    struct Case {
        unsigned vector;
        uint32_t handler;
    };
    for (const Case c : {Case{5, 0xFFFFFFA0}, Case{0x13, 0xFFFFFFB0}}) {
        TestBoard b;
        b.assemble(0x1000, {"TRAP " + std::to_string(c.vector / 16) + std::to_string(c.vector % 16)});
        b.assemble(c.handler, {"RETI"});
        b.cpu.setPsw(psw::CY | (3u << psw::IL_SHIFT));
        b.cpu.step();
        EXPECT_EQ(b.cpu.pc(), c.handler);
        EXPECT_EQ(b.cpu.lastFlow(), V830Flow::Trap);
        EXPECT_EQ(b.cpu.sysReg(zelsim::kEIPC), 0x1002u);
        EXPECT_EQ(b.cpu.sysReg(zelsim::kEIPSW), psw::CY | (3u << psw::IL_SHIFT));
        EXPECT_EQ(b.cpu.sysReg(zelsim::kECR) & 0xFFFF, 0xFFA0u + c.vector);
        EXPECT_EQ(b.cpu.psw(), psw::CY | (3u << psw::IL_SHIFT) | psw::EP | psw::ID);
        b.cpu.step();
        EXPECT_EQ(b.cpu.pc(), 0x1002u);
        EXPECT_EQ(b.cpu.psw(), psw::CY | (3u << psw::IL_SHIFT));
        EXPECT_EQ(b.cpu.lastFlow(), V830Flow::Return);
    }
}

TEST(CpuException, DivideByZeroLeavesRegistersAndReturnsToTheInstruction) {
    TestBoard b;
    b.assemble(0x1000, {"DIV r6, r7"});
    b.cpu.setReg(7, 42);
    b.cpu.setReg(30, 9);
    b.cpu.step();
    EXPECT_EQ(b.cpu.pc(), 0xFFFFFF80u);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kEIPC), 0x1000u);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kECR) & 0xFFFF, 0xFF80u);
    EXPECT_EQ(b.cpu.reg(7), 42u);
    EXPECT_EQ(b.cpu.reg(30), 9u);
    EXPECT_EQ(b.cpu.lastFlow(), V830Flow::Exception);
}

TEST(CpuException, IllegalOpcodeWithAndWithoutHandlerMemory) {
    {
        TestBoard b;
        b.put16(0x1000, 0xF800);
        b.put16(0x1002, 0xFC00);  // an F800 word no instruction claims
        b.cpu.step();
        EXPECT_EQ(b.cpu.pc(), 0xFFFFFF90u);
        EXPECT_EQ(b.cpu.sysReg(zelsim::kEIPC), 0x1000u);
        EXPECT_EQ(b.cpu.sysReg(zelsim::kECR) & 0xFFFF, 0xFF90u);
    }
    {
        TestBoard b(true, false);  // no memory behind the vectors
        b.put16(0x1000, 0xF800);
        b.put16(0x1002, 0xFC00);
        const auto res = b.cpu.run(100, false);
        EXPECT_EQ(res.stop, V830Stop::Unimplemented);
        EXPECT_EQ(res.executed, 0u);
        EXPECT_EQ(b.cpu.pc(), 0x1000u);
        EXPECT_EQ(b.cpu.stopPc(), 0x1000u);
    }
}

TEST(CpuException, DuplexedAndFatal) {
    TestBoard b;
    b.assemble(0x1000, {"TRAP 1"});
    b.assemble(0xFFFFFFA0, {"TRAP 2"});
    b.assemble(0xFFFFFFD0, {"TRAP 3"});
    b.cpu.step();
    EXPECT_EQ(b.cpu.pc(), 0xFFFFFFA0u);
    // A trap inside the handler goes to the duplexed vector through FEPC/FEPSW.
    b.cpu.step();
    EXPECT_EQ(b.cpu.pc(), 0xFFFFFFD0u);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kFEPC), 0xFFFFFFA2u);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kFEPSW), psw::EP | psw::ID);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kECR), 0xFFA2FFA1u);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kEIPC), 0x1002u);
    EXPECT_TRUE(b.cpu.psw() & psw::NP);
    // A third one is fatal: the CPU stops at the instruction.
    const auto res = b.cpu.run(10, false);
    EXPECT_EQ(res.stop, V830Stop::Fatal);
    EXPECT_EQ(b.cpu.pc(), 0xFFFFFFD0u);
    EXPECT_EQ(b.cpu.fatalCode(), 0xFFA3u);

    // RETI with NP set returns through FEPC/FEPSW.
    b.assemble(0xFFFFFFD0, {"RETI"});
    b.cpu.step();
    EXPECT_EQ(b.cpu.pc(), 0xFFFFFFA2u);
    EXPECT_EQ(b.cpu.psw(), psw::EP | psw::ID);
}

TEST(CpuException, ExceptionsAfterResetAreFatal) {
    TestBoard b;
    b.cpu.reset();  // PSW.NP is set until the start-up code clears it
    b.assemble(0xFFFFFFF0, {"TRAP 0"});
    EXPECT_EQ(b.cpu.run(10, false).stop, V830Stop::Fatal);
    EXPECT_EQ(b.cpu.pc(), 0xFFFFFFF0u);
}

TEST(CpuException, InterruptsAcceptedByLevelAndMask) {
    TestBoard b;
    b.assemble(0x1000, {"NOP", "NOP", "NOP", "NOP"});
    b.assemble(0xFFFFFE50, {"RETI"});
    b.cpu.setPsw(2u << psw::IL_SHIFT);
    b.cpu.raiseInterrupt(1);  // below the mask level: stays pending
    b.cpu.raiseInterrupt(5);
    b.cpu.step();
    EXPECT_EQ(b.cpu.lastFlow(), V830Flow::Interrupt);  // the step took the interrupt
    EXPECT_EQ(b.cpu.pc(), 0xFFFFFE50u);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kEIPC), 0x1000u);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kECR) & 0xFFFF, 0xFE50u);
    EXPECT_EQ(b.cpu.psw(), (6u << psw::IL_SHIFT) | psw::EP | psw::ID);
    EXPECT_EQ(b.cpu.pendingInterrupts(), 1u << 1);
    b.cpu.step();  // RETI
    EXPECT_EQ(b.cpu.pc(), 0x1000u);
    const auto res = b.cpu.run(3, false);
    EXPECT_EQ(res.executed, 3u);
    EXPECT_EQ(b.cpu.pc(), 0x1006u);

    // Disabled by ID, then accepted once EI runs.
    b.cpu.setPc(0x1000);
    b.assemble(0x1000, {"DI", "NOP", "EI", "NOP"});
    b.cpu.setPsw(0);
    b.cpu.clearInterrupt(1);
    b.cpu.step();
    b.cpu.raiseInterrupt(15);
    b.cpu.step();
    b.cpu.step();
    EXPECT_EQ(b.cpu.pc(), 0x1006u);
    b.cpu.step();
    EXPECT_EQ(b.cpu.pc(), 0xFFFFFEF0u);
    EXPECT_EQ((b.cpu.psw() & psw::IL) >> psw::IL_SHIFT, 15u);
}

TEST(CpuException, NmiIgnoresTheMaskButNotNp) {
    TestBoard b;
    b.assemble(0x1000, {"NOP", "NOP"});
    b.cpu.setPsw(psw::ID | psw::EP);
    b.cpu.raiseNmi();
    b.cpu.step();
    EXPECT_EQ(b.cpu.pc(), 0xFFFFFFD0u);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kFEPC), 0x1000u);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kFEPSW), psw::ID | psw::EP);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kECR) >> 16, 0xFFD0u);
    EXPECT_TRUE(b.cpu.psw() & psw::NP);
    EXPECT_FALSE(b.cpu.nmiPending());

    b.cpu.setPc(0x1000);
    b.cpu.raiseNmi();  // NP set: waits
    b.cpu.step();
    EXPECT_EQ(b.cpu.pc(), 0x1002u);
    EXPECT_TRUE(b.cpu.nmiPending());
}

TEST(CpuException, HaltWaitsForAnInterrupt) {
    TestBoard b;
    b.assemble(0x1000, {"MOV 1, r7", "HALT", "MOV 2, r7"});
    b.assemble(0xFFFFFE00, {"MOV 3, r8", "RETI"});
    auto res = b.cpu.run(100, false);
    EXPECT_EQ(res.stop, V830Stop::Halted);
    EXPECT_EQ(res.executed, 2u);
    EXPECT_EQ(b.cpu.pc(), 0x1004u);
    EXPECT_TRUE(b.cpu.halted());
    // Still halted: running again executes nothing.
    res = b.cpu.run(100, false);
    EXPECT_EQ(res.stop, V830Stop::Halted);
    EXPECT_EQ(res.executed, 0u);
    // An interrupt wakes it; the handler returns behind the HALT.
    b.cpu.raiseInterrupt(0);
    res = b.cpu.run(3, false);
    EXPECT_EQ(res.executed, 3u);
    EXPECT_FALSE(b.cpu.halted());
    EXPECT_EQ(b.cpu.reg(8), 3u);
    EXPECT_EQ(b.cpu.reg(7), 2u);

    // STBY behaves the same; a step over it reports the halt.
    b.cpu.setPc(0x2000);
    b.put16(0x2000, 0x6801);
    EXPECT_EQ(b.cpu.step().stop, V830Stop::Halted);
    // Writing the PC leaves the HALT state.
    b.cpu.setPc(0x1000);
    EXPECT_FALSE(b.cpu.halted());
}

TEST(CpuException, BreakpointsStopBeforeTheInstruction) {
    TestBoard b;
    b.assemble(0x1000, {"ADD 1, r7", "ADD 1, r7", "ADD 1, r7", "JR 1000"});
    b.cpu.addBreakpoint(0x1004);
    b.cpu.addBreakpoint(0x1004);  // a set: once is enough to remove
    auto res = b.cpu.run(1000, false);
    EXPECT_EQ(res.stop, V830Stop::Breakpoint);
    EXPECT_EQ(b.cpu.pc(), 0x1004u);
    EXPECT_EQ(b.cpu.reg(7), 2u);
    // Resuming executes the instruction at the breakpoint first.
    res = b.cpu.run(1000, true);
    EXPECT_EQ(res.stop, V830Stop::Breakpoint);
    EXPECT_EQ(res.executed, 4u);
    EXPECT_EQ(b.cpu.reg(7), 5u);
    // Without skipping, the run stops at once.
    res = b.cpu.run(1000, false);
    EXPECT_EQ(res.executed, 0u);
    // A step never stops at a breakpoint.
    EXPECT_EQ(b.cpu.step().stop, V830Stop::None);
    b.cpu.removeBreakpoint(0x1004);
    EXPECT_FALSE(b.cpu.hasBreakpoint(0x1004));
    res = b.cpu.run(1000, false);
    EXPECT_EQ(res.stop, V830Stop::None);
    EXPECT_EQ(res.executed, 1000u);
    EXPECT_EQ(b.cpu.cycles(), 2u + 4 + 0 + 1 + 1000);
}

TEST(CpuException, BreakInstructionAndDebugReturn) {
    TestBoard b;
    b.put16(0x1000, 0x6C00);  // BRKPNT
    b.put16(0x1002, 0x0000);
    b.cpu.setPsw(psw::CY);
    const auto res = b.cpu.run(10, false);
    EXPECT_EQ(res.stop, V830Stop::BreakInstruction);
    EXPECT_EQ(b.cpu.pc(), 0x1002u);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kDPC), 0x1002u);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kDPSW), psw::CY);
    b.cpu.setPc(0x2000);
    b.put16(0x2000, 0x6401);  // BRKRET
    b.cpu.setPsw(0);
    b.cpu.step();
    EXPECT_EQ(b.cpu.pc(), 0x1002u);
    EXPECT_EQ(b.cpu.psw(), psw::CY);
}

TEST(CpuException, UnimplementedAndBusErrorStopAtTheInstruction) {
    struct Case {
        uint16_t h1, h2;
        V830Stop stop;
    };
    const Case cases[] = {
        {0x6C00, 0x6000, V830Stop::Unimplemented},  // VSATADD.B
        {0xF800, 0x8400, V830Stop::Unimplemented},  // BDLD
        {0x7C10, 0x0000, V830Stop::Unimplemented},  // SMACIR.H
        {0xF800, 0xC000, V830Stop::Unimplemented},  // LDCP.W
        {0xCCE6, 0x0000, V830Stop::BusError},       // LD.W 0[r6], r7 with r6 unbacked
        {0xDCE6, 0x0000, V830Stop::BusError},       // ST.W
    };
    for (const Case& c : cases) {
        for (bool direct : {true, false}) {
            TestBoard b(direct);
            b.put16(0x1000, c.h1);
            b.put16(0x1002, c.h2);
            b.cpu.setReg(6, 0x40000000);
            b.cpu.setReg(7, 99);
            const auto res = b.cpu.run(10, false);
            EXPECT_EQ(res.stop, c.stop) << std::hex << c.h1;
            EXPECT_EQ(b.cpu.pc(), 0x1000u);
            EXPECT_EQ(b.cpu.stopPc(), 0x1000u);
            EXPECT_EQ(b.cpu.reg(7), 99u);
            if (c.stop == V830Stop::BusError) {
                EXPECT_EQ(b.cpu.stopAddress(), 0x40000000u);
            }
        }
    }
    // Fetching from nowhere.
    TestBoard b;
    b.cpu.setPc(0x20000000);
    EXPECT_EQ(b.cpu.run(10, false).stop, V830Stop::BusError);
    EXPECT_EQ(b.cpu.stopAddress(), 0x20000000u);
}

TEST(CpuException, ObserverSeesAccessesAndFlow) {
    TestBoard b;
    b.cpu.observeAccesses(true);
    b.cpu.observeInstructions(true);
    b.put32(0x8000, 5);
    b.cpu.setReg(6, 0x8000);
    b.cpu.setReg(7, 5);
    b.assemble(0x1000, {"CAXI 0[r6], r7", "OUT.H r7, 2[r0]", "BR 1000"});
    b.cpu.run(3, false);
    ASSERT_EQ(b.accesses.size(), 3u);
    EXPECT_EQ(b.accesses[0].address, 0x8000u);
    EXPECT_FALSE(b.accesses[0].write);
    EXPECT_EQ(b.accesses[1].index, 1);
    EXPECT_TRUE(b.accesses[1].write);
    EXPECT_EQ(b.accesses[1].value, 0u);  // r30 went to memory
    EXPECT_TRUE(b.accesses[2].io);
    EXPECT_EQ(b.accesses[2].size, 2);
    ASSERT_EQ(b.retiredLog.size(), 3u);
    EXPECT_EQ(b.retiredLog[0].length, 4);
    EXPECT_EQ(b.retiredLog[0].halfword2, 0u);
    EXPECT_EQ(b.retiredLog[2].flow, V830Flow::Jump);
    EXPECT_EQ(b.retiredLog[2].nextPc, 0x1000u);
    EXPECT_EQ(b.retiredLog[2].cycle, 3u);

    // An access the observer stops on ends the run after that instruction.
    b.stopOnAccess = true;
    const auto res = b.cpu.run(100, false);
    EXPECT_EQ(res.stop, V830Stop::Observer);
    EXPECT_EQ(res.executed, 1u);
    EXPECT_EQ(b.cpu.pc(), 0x1004u);
}

}  // namespace
}  // namespace cputest
