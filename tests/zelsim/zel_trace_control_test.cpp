// What the trace mode and trigger records, the external inputs and the unit
// type change in the trace the probe records: where recording starts and
// ends, the trigger frame, data-trace conditions, the status of each kind of
// frame, the address kinds of I/O accesses, and the time tags.
#include "zelsim_test_util.h"

namespace zelsim::test {
namespace {

// MOV; three rounds of ADD/CMP/BNZ; ST.W; HALT (12 frames).
void LoadLoop(Probe& p) {
    Assemble(p.sim, 0x1000, {"MOV 0,r10", "ADD 1,r10", "CMP 3,r10", "BNZ 1002", "ST.W r10,100[r0]", "HALT"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
}

void SetTrigger(Probe& p, uint32_t address, uint16_t kind1 = 0, uint32_t data1 = 0, uint32_t end = 0) {
    uint8_t trig[ZEL_TRIG_SIZE] = {};
    zel_put16(trig, ZEL_TRIG_ONE, 1);
    zel_put16(trig, ZEL_TRIG_ADDR_ENABLE, address != 0);
    zel_put32(trig, ZEL_TRIG_ADDRESS, address);
    zel_put16(trig, ZEL_TRIG_KIND1, kind1);
    zel_put32(trig, ZEL_TRIG_DATA1, data1);
    zel_put32(trig, ZEL_TRIG_END, end);
    zel_put16(trig, ZEL_TRIG_END_ENABLE, end != 0);
    ASSERT_EQ(ZelSetTrigPoint(p.h, trig), ZEL_OK);
}

std::vector<Record> RunAndRead(Probe& p, int expected_cause = ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT) {
    EXPECT_EQ(ZelTrace(p.h, 1), ZEL_OK);
    EXPECT_EQ(p.sim.runUntilStop(10000), expected_cause);
    EXPECT_EQ(ZelTrace(p.h, 0), ZEL_OK);
    if (Open(p, 1, ZEL_TS_ABSOLUTE) != ZEL_OK) return {};
    return ReadAll(p);
}

std::vector<uint32_t> Addresses(const std::vector<Record>& recs) {
    std::vector<uint32_t> out;
    for (const Record& r : recs)
        if (r.addr_kind == 4) out.push_back(r.address);
    return out;
}

TEST(ZelTraceControl, RecordingStartsAtTheStartAddress) {
    Probe p;
    LoadLoop(p);
    SetTraceMode(p, {.start_kind = 1, .start = 0x1006});
    const auto recs = RunAndRead(p);
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs.front().address, 0x1006u) << "the first execution of the start address";
    EXPECT_EQ(recs.front().status, ZEL_TS_TRCST);
    EXPECT_EQ(recs.front().frame, 1);
    EXPECT_EQ(Addresses(recs).size(), 9u) << "frames 4 to 12 of the run";
}

TEST(ZelTraceControl, ATriggerWithoutDelayMarksItsFrameOnce) {
    Probe p;
    LoadLoop(p);
    SetTrigger(p, 0x1004);  // the CMP, run three times
    const auto recs = RunAndRead(p);
    std::vector<int32_t> marked;
    for (const Record& r : recs)
        if (r.flags & ZEL_TREC_FLAG_TRIGGER) marked.push_back(r.frame);
    EXPECT_EQ(marked, std::vector<int32_t>{3});
    EXPECT_EQ(recs[2].status, ZEL_TS_TRIG);
    EXPECT_EQ(Addresses(recs).size(), 12u) << "recording goes on to the end";
}

TEST(ZelTraceControl, ADataConditionFiltersTriggersAndEndsTheRunAfterItsDelay) {
    Probe p;
    Assemble(p.sim, 0x1000,
             {"MOV 9,r10", "ST.W r10,200[r0]", "ST.W r10,100[r0]", "LD.W 100[r0],r11", "NOP", "NOP", "NOP", "HALT"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    SetTrigger(p, 0, ZEL_DT_MW, 0x100);
    SetTraceMode(p, {.delay = 1, .dt_trigger = 1, .delay_count = 2});
    const auto recs = RunAndRead(p, ZEL_E_CAUSE_BASE + ZEL_CAUSE_TRIGGER);
    std::vector<std::pair<uint32_t, unsigned>> seen;  // address and status of every record
    for (const Record& r : recs) seen.push_back({r.address, r.status});
    const std::vector<std::pair<uint32_t, unsigned>> want = {
        {0x1000, ZEL_TS_TRCST},
        {0x1002, ZEL_TS_SEQ},   // the store to 0x200: not recorded
        {0x1006, ZEL_TS_TRIG},  // the store to 0x100 triggers
        {0x100, ZEL_TS_WR1},
        {0x100A, ZEL_TS_SEQ},   // the read of 0x100 is not a write
        {0x100E, ZEL_TS_SEQ},   // the second frame of the delay: the run stops
    };
    EXPECT_EQ(seen, want);
    EXPECT_EQ(p.sim.reg(ZEL_REG_PC), 0x1010u);
}

TEST(ZelTraceControl, TheEndAddressEndsRecordingOnTheV832Only) {
    for (uint16_t cpu : {29, 16}) {
        Probe p;
        p.sim.setCpuCode(cpu);
        LoadLoop(p);
        SetTrigger(p, 0, 0, 0, 0x1006);
        const auto recs = RunAndRead(p);
        EXPECT_EQ(Addresses(recs).size(), cpu == 29 ? 4u : 12u) << "CPU code " << cpu;
        EXPECT_EQ(p.sim.reg(ZEL_REG_PC), 0x100Eu) << "the run goes on";
    }
}

TEST(ZelTraceControl, ExternalInputsAreInEveryFrameAndAnEdgeTriggers) {
    Probe p;
    Assemble(p.sim, 0x1000, {"ADD 1,r10", "BR 1000"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    p.sim.setBudget(4, 0);
    SetTraceMode(p, {.ext = 1});  // POSI: input 0 rising
    EXPECT_EQ(p.native("sim ext 4"), "OK\n");
    ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
    ASSERT_EQ(ZelRun(p.h), ZEL_OK);
    p.runStatus();
    EXPECT_EQ(p.native("sim ext 5"), "OK\n");
    p.runStatus();
    ASSERT_EQ(ZelBreak(p.h), ZEL_OK);
    ASSERT_EQ(Open(p, 1, ZEL_TS_ABSOLUTE), ZEL_OK);
    const auto recs = ReadAll(p);
    ASSERT_EQ(recs.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(recs[i].inputs, i < 4 ? 4u : 5u) << i;
        EXPECT_EQ(recs[i].flags, i == 4 ? unsigned{ZEL_TREC_FLAG_TRIGGER} : 0u) << i;
    }
}

TEST(ZelTraceControl, EachFlowHasItsStatusAndIoPortsTheirAddressKind) {
    Probe p;
    Assemble(p.sim, 0x1000, {"JAL 1040", "TRAP 0", "MOVEA 1020,r0,r6", "JMP [r6]"});
    Assemble(p.sim, 0x1020,
             {"OUT.H r0,34[r0]", "MOVHI 12,r0,r7", "IN.W 3454[r7],r9", "OUT.B r0,1234[r0]", "MOVEA 103C,r0,r8",
              "LDSR r8,DPC", "BRKRET"});
    Assemble(p.sim, 0x103C, {"BR 1042"});
    Assemble(p.sim, 0x1040, {"JMP [lp]", "HALT"});
    Assemble(p.sim, 0xFFFFFFA0, {"NOP", "RETI"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    p.sim.setReg(ZEL_REG_PSW, 0);
    const auto recs = RunAndRead(p);
    std::vector<std::tuple<uint32_t, unsigned, unsigned>> seen;  // address, status, address kind
    for (const Record& r : recs) seen.push_back({r.address, r.status, r.addr_kind});
    const std::vector<std::tuple<uint32_t, unsigned, unsigned>> want = {
        {0x1000, ZEL_TS_TRCST, 4},      // JAL, the first frame
        {0x1040, ZEL_TS_JREG2, 4},      // JMP [lp]: a return
        {0x1004, ZEL_TS_TRAP, 4},
        {0xFFFFFFA0, ZEL_TS_EXPJ, 4},   // the handler's first instruction
        {0xFFFFFFA2, ZEL_TS_RETI1, 4},
        {0x1006, ZEL_TS_SEQ, 4},
        {0x100A, ZEL_TS_JREG1, 4},      // JMP [r6]
        {0x1020, ZEL_TS_SEQ, 4},
        {0x34, ZEL_TS_WR1, 1},          // an 8-bit port
        {0x1024, ZEL_TS_SEQ, 4},
        {0x1028, ZEL_TS_SEQ, 4},
        {0x123454, ZEL_TS_RD1, 3},      // a 24-bit port
        {0x102C, ZEL_TS_SEQ, 4},
        {0x1234, ZEL_TS_WR1, 2},        // a 16-bit port
        {0x1030, ZEL_TS_SEQ, 4},
        {0x1034, ZEL_TS_SEQ, 4},
        {0x1036, ZEL_TS_RETI2, 4},      // BRKRET
        {0x103C, ZEL_TS_JMPR, 4},       // BR
        {0x1042, ZEL_TS_SEQ, 4},
    };
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(seen[i], want[i]) << "record " << i;
    EXPECT_EQ(recs[8].access & ZEL_TREC_ACCESS_IO, unsigned{ZEL_TREC_ACCESS_IO});
    EXPECT_EQ(recs[8].access & 15, 1u) << "16 bits";
}

// Runs `loop` at 0x1000 with the trace on for `slices` slices of `slice`
// instructions, then raises interrupt 0, whose handler at 0xFFFFFE00 (MOV,
// HALT) ends the run; returns what the trace shows.
std::vector<Record> RunThenInterrupt(Probe& p, std::initializer_list<const char*> loop, uint64_t slice,
                                     int slices) {
    Assemble(p.sim, 0x1000, loop);
    Assemble(p.sim, 0xFFFFFE00, {"MOV 5,r11", "HALT"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    p.sim.setReg(ZEL_REG_PSW, 0);
    p.sim.setBudget(slice, 0);
    EXPECT_EQ(ZelTrace(p.h, 1), ZEL_OK);
    EXPECT_EQ(ZelRun(p.h), ZEL_OK);
    for (int i = 0; i < slices; ++i) p.runStatus();
    p.sim.raiseInterrupt(0);
    for (int i = 0; i < 10 && (p.runStatus() & ZEL_RS_RUNNING); ++i) {
    }
    if (Open(p, 1, ZEL_TS_ABSOLUTE) != ZEL_OK) return {};
    return ReadAll(p);
}

TEST(ZelTraceControl, AnInterruptMarksTheInterruptedFrameAndTheHandlersFirst) {
    Probe p;
    const auto recs = RunThenInterrupt(p, {"EI", "ADD 1,r10", "BR 1002"}, 2, 1);
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[1].address, 0x1002u);
    EXPECT_EQ(recs[1].status, ZEL_TS_INT) << "the last instruction before the interrupt";
    EXPECT_EQ(recs[2].address, 0xFFFFFE00u);
    EXPECT_EQ(recs[2].status, ZEL_TS_INTJ);
    EXPECT_EQ(recs[3].status, ZEL_TS_SEQ);
}

// A small trace memory that has given way many times over still shows its
// newest frames whole: the loop in order with each store's data record, the
// interrupted frame and the handler's first, and each frame's own time.
TEST(ZelTraceControl, AWrappedTraceKeepsItsNewestFramesWhole) {
    Probe p;
    std::string error;
    ASSERT_TRUE(p.sim.loadBoardText("unit 2\nclock 10000000\n", "", error));  // a cycle a time unit
    p.sim.setTraceCapacity(8);
    const auto recs = RunThenInterrupt(p, {"EI", "ADD 1,r10", "ST.W r10,100[r0]", "BR 1002"}, 100, 3);
    std::vector<Record> frames, data;
    for (const Record& r : recs) (r.addr_kind == 4 ? frames : data).push_back(r);
    ASSERT_EQ(frames.size(), 8u);
    EXPECT_EQ(frames[5].status, ZEL_TS_INT);
    EXPECT_EQ(frames[6].address, 0xFFFFFE00u);
    EXPECT_EQ(frames[6].status, ZEL_TS_INTJ);
    EXPECT_EQ(frames[7].address, 0xFFFFFE02u);
    EXPECT_EQ(frames[7].status, ZEL_TS_SEQ);
    auto after = [](uint32_t a) { return a == 0x1002 ? 0x1004u : a == 0x1004 ? 0x1008u : 0x1002u; };
    size_t stores = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i < 5) {
            EXPECT_EQ(frames[i + 1].address, after(frames[i].address)) << "frame " << i;
        }
        if (i > 0) {
            EXPECT_EQ(frames[i].time, frames[i - 1].time + 1) << "frame " << i;
        }
        if (frames[i].address == 0x1004) ++stores;
    }
    EXPECT_EQ(frames[7].time, p.sim.cpu().cycles()) << "the HALT's frame ends the run";
    ASSERT_EQ(data.size(), stores) << "each store in the kept frames with its data record";
    for (size_t i = 0; i < data.size(); ++i) {
        EXPECT_EQ(data[i].address, 0x100u);
        if (i > 0) {
            EXPECT_EQ(data[i].data, data[i - 1].data + 1);
        }
    }
}

TEST(ZelTraceControl, TimeTagsFollowTheUnitType) {
    struct Case {
        int unit;
        std::vector<uint64_t> times;  // of the first four frames at 3 MHz (3.33 units a cycle)
    };
    const Case cases[] = {
        {0, {0xFFFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFF}},  // no time tags
        {1, {0, 0, 10, 10}},                                            // microseconds
        {2, {3, 6, 10, 13}},                                            // 100 ns
    };
    for (const Case& c : cases) {
        Probe p;
        std::string error;
        ASSERT_TRUE(p.sim.loadBoardText("unit " + std::to_string(c.unit) + "\nclock 3000000\n", "", error));
        LoadLoop(p);
        const auto recs = RunAndRead(p);
        ASSERT_GE(recs.size(), 4u);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(recs[i].time, c.times[i]) << "unit " << c.unit << " frame " << i + 1;
    }
}

}  // namespace
}  // namespace zelsim::test
