// Trace memory read back through ZelOpenTraceEx2 / ZelReadTraceEx2: frame
// numbering, statuses, data records, the two forms, time stamps, clamping,
// capacity modes, triggers and recording gaps.
#include "zelsim_test_util.h"

namespace zelsim::test {
namespace {

// MOV; three rounds of ADD/CMP/BNZ; ST.W; HALT: 12 frames.
void RecordLoop(Probe& p) {
    Assemble(p.sim, 0x1000, {"MOV 0,r10", "ADD 1,r10", "CMP 3,r10", "BNZ 1002", "ST.W r10,100[r0]", "HALT"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
    ASSERT_EQ(p.sim.runUntilStop(1000), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT);
    ASSERT_EQ(ZelTrace(p.h, 0), ZEL_OK);
}

TEST(ZelTraceRead, ListFormFramesStatusesAndDataRecords) {
    Probe p;
    RecordLoop(p);
    ASSERT_EQ(Open(p, 1, ZEL_TS_ABSOLUTE), ZEL_OK);
    auto recs = ReadAll(p);
    ASSERT_EQ(recs.size(), 13u) << "12 instruction records and one data record";

    std::vector<unsigned> statuses;
    for (const auto& r : recs) statuses.push_back(r.status);
    const std::vector<unsigned> want = {ZEL_TS_TRCST, ZEL_TS_SEQ, ZEL_TS_SEQ, ZEL_TS_CJMP, ZEL_TS_SEQ,
                                        ZEL_TS_SEQ,   ZEL_TS_CJMP, ZEL_TS_SEQ, ZEL_TS_SEQ, ZEL_TS_SEQ,
                                        ZEL_TS_SEQ,   ZEL_TS_WR1,  ZEL_TS_SEQ};
    EXPECT_EQ(statuses, want);

    EXPECT_EQ(recs[0].frame, 1);
    EXPECT_EQ(recs[0].address, 0x1000u);
    EXPECT_EQ(recs[0].addr_kind, 4u);
    // The store: a 32-bit instruction whose halfwords sit in raw bytes 0-3,
    // followed by its write with the same frame number.
    const Record& st = recs[10];
    const Record& wr = recs[11];
    EXPECT_EQ(st.frame, 11);
    EXPECT_EQ(st.data_kind, 3u);
    EXPECT_EQ(zel_get16(st.raw.data(), 2), 0x0100);
    EXPECT_EQ(wr.frame, 11);
    EXPECT_EQ(wr.address, 0x100u);
    EXPECT_EQ(wr.data, 3u);
    EXPECT_EQ(wr.data_kind, 3u);
    EXPECT_EQ(wr.access, 2u);
    EXPECT_EQ(recs[12].frame, 12);

    // Absolute time: 1 cycle per instruction at 20 MHz is half a 100 ns unit.
    EXPECT_EQ(recs[12].time, 6u);
    for (const auto& r : recs) EXPECT_EQ(r.same, 0);
    uint8_t rec[ZEL_TREC_SIZE];
    EXPECT_EQ(ZelReadTraceEx2(p.h, rec), ZEL_E_TRACE_END);
}

TEST(ZelTraceRead, DumpFormAndRelativeTime) {
    Probe p;
    RecordLoop(p);
    ASSERT_EQ(Open(p, 11, ZEL_TS_PLAIN), ZEL_OK);
    auto dump = ReadAll(p);
    ASSERT_GE(dump.size(), 2u);
    // The store's bytes, each with its nibbles swapped, four valid bytes.
    EXPECT_EQ(dump[0].data_kind, 8u);
    const uint16_t h1 = 0xDD40, h2 = 0x0100;  // ST.W r10,100[r0]
    const uint8_t bytes[4] = {uint8_t(h1), uint8_t(h1 >> 8), uint8_t(h2), uint8_t(h2 >> 8)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dump[0].raw[i], uint8_t(bytes[i] << 4 | bytes[i] >> 4)) << i;
    EXPECT_EQ(dump[0].time, 0xFFFFFFFFFFull);

    ASSERT_EQ(Open(p, 1, ZEL_TS_RELATIVE), ZEL_OK);
    auto rel = ReadAll(p);
    uint64_t sum = 0;
    for (const auto& r : rel)
        if (r.status != ZEL_TS_WR1) sum += r.time;
    EXPECT_EQ(sum, 6u) << "relative stamps add up to the absolute time";
}

TEST(ZelTraceRead, PositionsOutsideTheDataClamp) {
    Probe p;
    uint8_t rec[ZEL_TREC_SIZE];
    EXPECT_EQ(Open(p, 0, ZEL_TS_PLAIN), ZEL_E_TRACE_END) << "no data";
    RecordLoop(p);
    // The reader refills its cache from 200 frames before the one it wants
    // and takes any code but 0 as "cannot be read": a clamped open succeeds.
    struct Case {
        int32_t frame;
        int32_t result;
        int32_t first;
    } cases[] = {
        {-ZEL_TRACE_CLAMP, ZEL_OK, 1},
        {-195, ZEL_OK, 1},
        {0, ZEL_OK, 1},
        {5, ZEL_OK, 5},
        {ZEL_TRACE_CLAMP, ZEL_OK, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Open(p, c.frame, ZEL_TS_PLAIN), c.result) << c.frame;
        ASSERT_EQ(ZelReadTraceEx2(p.h, rec), ZEL_OK);
        EXPECT_EQ(static_cast<int32_t>(zel_get32(rec, ZEL_TREC_FRAME)), c.first) << c.frame;
    }
    EXPECT_EQ(ZelReadTraceEx2(p.h, rec), ZEL_E_TRACE_END);
}

TEST(ZelTraceRecord, CapacityRingOrStopAndTheFullBit) {
    for (uint16_t mode : {0, 1}) {
        Probe p;
        p.sim.setTraceCapacity(8);
        uint8_t tm[ZEL_TMODE_SIZE];
        ASSERT_EQ(ZelGetTraceModeEx(p.h, tm), ZEL_OK);
        zel_put16(tm, ZEL_TMODE_MODE, mode);
        ASSERT_EQ(ZelSetTraceModeEx(p.h, tm), ZEL_OK);
        RecordLoop(p);
        EXPECT_TRUE(p.breakStatus() & ZEL_BS_TRACE_FULL);
        ASSERT_EQ(Open(p, 1, ZEL_TS_ABSOLUTE), ZEL_OK);
        auto recs = ReadAll(p);
        // Frames are numbered by their place in the trace memory, the oldest 1.
        EXPECT_EQ(recs.front().frame, 1);
        EXPECT_EQ(recs.back().frame, 8);
        if (mode == 0) {
            EXPECT_EQ(recs.front().address, 0x1002u) << "REAL keeps the newest frames (from the fifth on)";
            EXPECT_EQ(recs.back().address, 0x100Cu);
        } else {
            EXPECT_EQ(recs.front().address, 0x1000u) << "!REAL stops when full";
            EXPECT_EQ(recs.back().address, 0x1002u) << "the eighth frame";
        }
        // Switching recording on while stopped starts afresh.
        ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
        EXPECT_FALSE(p.breakStatus() & ZEL_BS_TRACE_FULL);
        EXPECT_EQ(Open(p, 1, ZEL_TS_ABSOLUTE), ZEL_E_TRACE_END);
    }
}

TEST(ZelTraceRecord, PcStatusMaskAndTriggerWithDelay) {
    Probe p;
    uint8_t tm[ZEL_TMODE_SIZE];
    ASSERT_EQ(ZelGetTraceModeEx(p.h, tm), ZEL_OK);
    zel_put16(tm, ZEL_TMODE_PC_MASK, ZEL_PCS_ALL & ~ZEL_PCS_CJMP);
    zel_put16(tm, ZEL_TMODE_DELAY, 1);
    zel_put32(tm, ZEL_TMODE_DELAY_COUNT, 4);
    ASSERT_EQ(ZelSetTraceModeEx(p.h, tm), ZEL_OK);
    uint8_t trig[ZEL_TRIG_SIZE] = {};
    zel_put16(trig, ZEL_TRIG_ONE, 1);
    zel_put16(trig, ZEL_TRIG_ADDR_ENABLE, 1);
    zel_put32(trig, ZEL_TRIG_ADDRESS, 0x1006);  // the BNZ
    ASSERT_EQ(ZelSetTrigPoint(p.h, trig), ZEL_OK);

    Assemble(p.sim, 0x1000, {"MOV 0,r10", "ADD 1,r10", "CMP 3,r10", "BNZ 1002", "ST.W r10,100[r0]", "HALT"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
    EXPECT_EQ(p.sim.runUntilStop(1000), ZEL_E_CAUSE_BASE + ZEL_CAUSE_TRIGGER);
    ASSERT_EQ(Open(p, 1, ZEL_TS_ABSOLUTE), ZEL_OK);
    auto recs = ReadAll(p);
    ASSERT_EQ(recs.size(), 8u) << "trigger frame 4 and four more";
    EXPECT_EQ(recs[3].status, ZEL_TS_TRIG);
    EXPECT_EQ(recs[3].flags, ZEL_TREC_FLAG_TRIGGER);
    EXPECT_EQ(recs[6].address, 0x1006u);
    EXPECT_EQ(recs[6].status, ZEL_TS_SEQ) << "CJMP is masked out";
    EXPECT_EQ(recs[6].flags, 0u);
}

TEST(ZelTraceRecord, DataTraceConditionsChooseTheDataRecords) {
    Probe p;
    uint8_t trig[ZEL_TRIG_SIZE] = {};
    zel_put16(trig, ZEL_TRIG_ONE, 1);
    zel_put16(trig, ZEL_TRIG_KIND1, ZEL_DT_MR);
    zel_put32(trig, ZEL_TRIG_DATA1, 0x102);
    ASSERT_EQ(ZelSetTrigPoint(p.h, trig), ZEL_OK);
    Assemble(p.sim, 0x1000, {"MOV 9,r10", "ST.W r10,100[r0]", "LD.W 100[r0],r11", "LD.W 200[r0],r12", "HALT"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
    ASSERT_EQ(p.sim.runUntilStop(100), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT);
    ASSERT_EQ(Open(p, 1, ZEL_TS_ABSOLUTE), ZEL_OK);
    std::vector<std::pair<unsigned, uint32_t>> data;
    for (const auto& r : ReadAll(p))
        if (r.status == ZEL_TS_RD1 || r.status == ZEL_TS_WR1) data.push_back({r.status, r.address});
    EXPECT_EQ(data, (std::vector<std::pair<unsigned, uint32_t>>{{ZEL_TS_RD1, 0x100}}));
}

TEST(ZelTraceRecord, RecordingOffAndOnWhileRunningMarksTheGap) {
    Probe p;
    Assemble(p.sim, 0x1000, {"ADD 1,r10", "BR 1000"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    p.sim.setBudget(4, 0);
    ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
    ASSERT_EQ(ZelRun(p.h), ZEL_OK);
    p.runStatus();
    ASSERT_EQ(ZelTrace(p.h, 0), ZEL_OK);
    p.runStatus();
    ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
    p.runStatus();
    ASSERT_EQ(ZelBreak(p.h), ZEL_OK);
    ASSERT_EQ(Open(p, 1, ZEL_TS_ABSOLUTE), ZEL_OK);
    auto recs = ReadAll(p);
    // The gap is a frame of its own (no address, count -1), so that no data
    // record counted into a frame can hide it.
    ASSERT_EQ(recs.size(), 9u);
    EXPECT_EQ(recs[3].same, 0);
    EXPECT_EQ(recs[4].frame, 5);
    EXPECT_EQ(recs[4].same, -1);
    EXPECT_EQ(recs[4].status, ZEL_TS_TRCST);
    EXPECT_EQ(recs[4].addr_kind, 0u);
    EXPECT_EQ(recs[4].time, 4u) << "time keeps counting across the gap (8 cycles)";
    EXPECT_EQ(recs[5].frame, 6);
    EXPECT_EQ(recs[5].same, 0);
    EXPECT_EQ(recs[5].address, 0x1000u);
}

}  // namespace
}  // namespace zelsim::test

namespace zelsim::test {
namespace {

bool SameRecord(const Record& a, const Record& b) {
    return a.frame == b.frame && a.address == b.address && a.data == b.data && a.status == b.status &&
           a.addr_kind == b.addr_kind && a.data_kind == b.data_kind && a.access == b.access && a.time == b.time;
}

// About a thousand frames in which stores, loads, CAXI (a read and a write)
// and a bit-string move (more accesses than a frame keeps) make frames of
// one to five records, read the way the debugger's reader does: positioned
// 200 frames before the frame it wants and then 400 records in a row.
TEST(ZelTraceRead, AThousandFramesWithSeveralRecordsReadFromAnyPosition) {
    Probe p;
    Assemble(p.sim, 0x1000,
             {"MOVEA 2000,r0,r6", "MOV 0,r7", "MOVEA 64,r0,r11",
              // loop at 100A
              "ST.W r7,0[r6]", "LD.H 2[r6],r8", "CAXI 4[r6],r9", "MOVEA 2000,r0,r30", "MOV 0,r27",
              "MOVEA 2100,r0,r29", "MOV 0,r26", "MOVEA 40,r0,r28", "MOVBSU", "ADD 1,r7", "CMP r11,r7",
              "BNZ 100A", "HALT"});
    p.sim.setReg(ZEL_REG_PC, 0x1000);
    ASSERT_EQ(ZelTrace(p.h, 1), ZEL_OK);
    ASSERT_EQ(p.sim.runUntilStop(100000), ZEL_E_CAUSE_BASE + ZEL_CAUSE_HALT);
    ASSERT_EQ(ZelTrace(p.h, 0), ZEL_OK);

    ASSERT_EQ(Open(p, 1, ZEL_TS_ABSOLUTE), ZEL_OK);
    const std::vector<Record> all = ReadAll(p);
    std::map<int32_t, size_t> first;  // frame number -> index of its first record
    std::map<int32_t, std::vector<unsigned>> statuses;
    for (size_t i = 0; i < all.size(); ++i) {
        first.emplace(all[i].frame, i);
        statuses[all[i].frame].push_back(all[i].status);
        if (i > 0) {
            ASSERT_GE(all[i].frame, all[i - 1].frame) << i;
            ASSERT_LE(all[i].frame, all[i - 1].frame + 1) << "no frame number is skipped";
            ASSERT_GE(all[i].time, all[i - 1].time) << i;
        }
    }
    const int32_t newest = all.back().frame;
    EXPECT_EQ(newest, 3 + 100 * 12 + 1 + 100) << "instructions, and an overflow frame per bit-string move";
    EXPECT_EQ(static_cast<int32_t>(first.size()), newest);
    unsigned caxi = 0, moves = 0, overflows = 0;
    for (const auto& [frame, s] : statuses) {
        if (s.size() == 3 && s[1] == ZEL_TS_RD1 && s[2] == ZEL_TS_WR2) ++caxi;
        if (s.size() == 5 && s[1] == ZEL_TS_RD1 && s[4] == ZEL_TS_RD2) ++moves;
        if (s.size() == 1 && s[0] == ZEL_TS_OVRFLW) {
            ++overflows;
            EXPECT_EQ(statuses[frame - 1].size(), 5u) << "the frame before it kept four accesses";
        }
    }
    EXPECT_EQ(caxi, 100u);
    EXPECT_EQ(moves, 100u);
    EXPECT_EQ(overflows, 100u);

    // The reader's cache positions: refill from 200 before the wanted frame.
    for (int32_t wanted : {1, 199, 200, 201, 399, 400, 401, 600, 1000, newest, newest + 300}) {
        const int32_t start = wanted - 200;
        ASSERT_EQ(Open(p, start, ZEL_TS_ABSOLUTE), ZEL_OK) << "open at " << start;
        const size_t from = first.at(std::clamp(start, 1, newest));
        uint8_t rec[ZEL_TREC_SIZE];
        for (size_t i = from; i < std::min(all.size(), from + 400); ++i) {
            ASSERT_EQ(ZelReadTraceEx2(p.h, rec), ZEL_OK) << start << " record " << i;
            ASSERT_TRUE(SameRecord(ParseRecord(rec), all[i])) << "open at " << start << ", record " << i;
        }
        if (from + 400 >= all.size()) {
            EXPECT_EQ(ZelReadTraceEx2(p.h, rec), ZEL_E_TRACE_END);
        }
    }

    // The range as the reader finds it: one record at each end.
    uint8_t rec[ZEL_TREC_SIZE];
    ASSERT_EQ(Open(p, -ZEL_TRACE_CLAMP, ZEL_TS_ABSOLUTE), ZEL_OK);
    ASSERT_EQ(ZelReadTraceEx2(p.h, rec), ZEL_OK);
    EXPECT_EQ(static_cast<int32_t>(zel_get32(rec, ZEL_TREC_FRAME)), 1);
    ASSERT_EQ(Open(p, ZEL_TRACE_CLAMP, ZEL_TS_PLAIN), ZEL_OK);
    ASSERT_EQ(ZelReadTraceEx2(p.h, rec), ZEL_OK);
    EXPECT_EQ(static_cast<int32_t>(zel_get32(rec, ZEL_TREC_FRAME)), newest);
}

}  // namespace
}  // namespace zelsim::test
