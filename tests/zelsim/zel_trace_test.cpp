// Trace memory read back through ZelOpenTraceEx2 / ZelReadTraceEx2: frame
// numbering, statuses, data records, the two forms, time stamps, clamping,
// capacity modes, triggers and recording gaps.
#include "zelsim_test_util.h"

namespace zelsim::test {
namespace {

struct Record {
    int32_t frame;
    uint32_t address, data;
    unsigned status, addr_kind, data_kind, access, flags;
    int16_t same;
    std::vector<uint8_t> raw;
    uint64_t time;
};

int32_t Open(Probe& p, int32_t frame, uint16_t ts_mode) {
    uint8_t pos[ZEL_TPOS_SIZE] = {};
    zel_put32(pos, ZEL_TPOS_FRAME, static_cast<uint32_t>(frame));
    zel_put16(pos, ZEL_TPOS_TS_MODE, ts_mode);
    zel_put16(pos, ZEL_TPOS_128, 128);
    return ZelOpenTraceEx2(p.h, pos);
}

std::vector<Record> ReadAll(Probe& p) {
    std::vector<Record> out;
    uint8_t rec[ZEL_TREC_SIZE];
    while (ZelReadTraceEx2(p.h, rec) == ZEL_OK) {
        Record r;
        r.frame = static_cast<int32_t>(zel_get32(rec, ZEL_TREC_FRAME));
        r.address = zel_get32(rec, ZEL_TREC_ADDRESS);
        r.data = zel_get32(rec, ZEL_TREC_DATA);
        r.status = zel_get16(rec, ZEL_TREC_STATUS);
        r.addr_kind = zel_get16(rec, ZEL_TREC_ADDR_KIND);
        r.data_kind = zel_get16(rec, ZEL_TREC_DATA_KIND);
        r.access = zel_get16(rec, ZEL_TREC_ACCESS);
        r.flags = zel_get16(rec, ZEL_TREC_FLAGS);
        r.same = static_cast<int16_t>(zel_get16(rec, ZEL_TREC_SAME));
        r.raw.assign(rec + ZEL_TREC_RAW, rec + ZEL_TREC_RAW + 16);
        r.time = zel_get32(rec, ZEL_TREC_TIME_LO) | static_cast<uint64_t>(rec[ZEL_TREC_TIME_HI]) << 32;
        out.push_back(r);
    }
    return out;
}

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
