// A recorded trace on the simulated board for the trace reader and TD
// tests: a short start-up, then a loop whose store gives a frame of two
// records and whose interlocked exchange (a read and a write) a frame of
// three, so that frames of several records meet the edges of the reader's
// 400-record cache.
#pragma once

#include <cstdio>
#include <map>
#include <vector>

#include "target/probe/probe_state.h"
#include "target/trace/trace_frame.h"
#include "tests/target/run_test_support.h"
#include "zel.h"

namespace orv {

// 2000: four one-record frames, then `rounds` times ST.W (two records),
// CAXI (three), ADD, BNZ; HALT: 5 + 4 x rounds frames. Counted from the
// oldest, records 398 to 400 are the three records of one CAXI frame.
inline int RecordStoreLoop(zelsim::Simulator& sim, int rounds) {
    char movea[32];
    std::snprintf(movea, sizeof movea, "MOVEA %X,r0,r11", rounds);  // the assembler reads hex
    Assemble(sim, 0x2000,
             {"MOV 0,r10", movea, "MOV 1,r12", "MOV 0,r13", "ST.W r10,100[r0]", "CAXI 104[r0],r12", "ADD -1,r11",
              "BNZ 200A", "HALT"});
    sim.setReg(ZEL_REG_PC, 0x2000);
    const uint32_t h = Probe().ProbeHandle;
    EXPECT_EQ(ZelTrace(h, 1), ZEL_OK);
    const int cause = sim.runUntilStop(100000);
    EXPECT_EQ(ZelTrace(h, 0), ZEL_OK);
    return cause;
}

// Every record of the trace as the probe gives it, by frame number.
inline std::map<int32_t, std::vector<TraceFrame>> ProbeFrames(uint16_t mode) {
    std::map<int32_t, std::vector<TraceFrame>> frames;
    const uint32_t h = Probe().ProbeHandle;
    uint8_t position[ZEL_TPOS_SIZE] = {};
    zel_put32(position, ZEL_TPOS_FRAME, 1);
    zel_put16(position, ZEL_TPOS_TS_MODE, mode);
    zel_put16(position, ZEL_TPOS_128, 128);
    if (ZelOpenTraceEx2(h, position) != ZEL_OK) return frames;
    uint8_t record[ZEL_TREC_SIZE];
    while (ZelReadTraceEx2(h, record) == ZEL_OK) {
        const TraceFrame f = TraceFrameFromRecord(record);
        frames[f.frame].push_back(f);
    }
    return frames;
}

}  // namespace orv
