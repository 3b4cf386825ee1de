// Shared helpers of the probe library tests: a fresh simulator opened
// through the C interface, and programs assembled with the project's
// assembler.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "target/v830/v830_asm.h"
#include "zel.h"
#include "zelsim/simulator.h"

namespace zelsim::test {

// A fresh default board, opened on interface 0, running without a wall-clock
// cap so that every run is reproducible.
struct Probe {
    Simulator& sim;
    uint32_t h = 0;

    Probe() : sim(Simulator::fresh()) {
        sim.setBudget(1000000, 0);
        uint8_t rec[ZEL_OPEN_SIZE] = {};
        zel_put32(rec, ZEL_OPEN_FIRST, 1);
        ZelSetIFNo(0);
        h = ZelOpen(rec);
    }
    ~Probe() { ZelClose(h); }

    int32_t read(uint32_t address, uint32_t count, uint8_t* out, uint16_t unit = 4) {
        uint8_t a[ZEL_ADDR_SIZE] = {};
        zel_put16(a, ZEL_ADDR_UNIT, unit);
        zel_put32(a, ZEL_ADDR_ADDRESS, address);
        return ZelReadMemory(h, a, &count, out);
    }
    int32_t write(uint32_t address, const std::vector<uint8_t>& data, uint16_t unit = 4) {
        uint8_t a[ZEL_ADDR_SIZE] = {};
        zel_put16(a, ZEL_ADDR_UNIT, unit);
        zel_put32(a, ZEL_ADDR_ADDRESS, address);
        uint32_t count = static_cast<uint32_t>(data.size());
        return ZelWriteMemory(h, a, &count, data.data());
    }
    int32_t breakpoint(bool set, uint16_t kind, uint32_t address, uint16_t io = 0) {
        uint8_t spec[ZEL_BP_SIZE] = {};
        zel_put16(spec, ZEL_BP_KIND, kind);
        zel_put16(spec, ZEL_BP_SPACE, io);
        zel_put32(spec, ZEL_BP_ADDRESS, address);
        return set ? ZelSetBreakpoint(h, spec) : ZelRemoveBreakPoint(h, spec);
    }
    uint32_t breakStatus() {
        uint32_t s = 0;
        EXPECT_EQ(ZelGetBreakStatus(h, &s), ZEL_OK);
        return s;
    }
    uint8_t runStatus() {
        uint8_t s[ZEL_RUN_STATUS_SIZE] = {};
        EXPECT_EQ(ZelInfo(h, s), ZEL_OK);
        return s[0];
    }
    uint32_t getReg(int n) {
        uint32_t v = 0;
        EXPECT_EQ(ZelGetReg(h, n, &v), ZEL_OK);
        return v;
    }
    std::string native(const std::string& text) {
        std::vector<uint8_t> buf(ZEL_COMMAND_SIZE, 0);
        buf[0] = ZEL_CMD_NATIVE;
        std::memcpy(buf.data() + 1, text.c_str(), text.size() + 1);
        ZelCommand(h, buf.data(), 1);
        return reinterpret_cast<const char*>(buf.data() + 1);
    }
};

// Assembles one instruction per line from `address` on and loads it; labels
// maps each line's index to its address. Gives the address after the code.
inline uint32_t Assemble(Simulator& sim, uint32_t address, std::initializer_list<const char*> lines,
                         std::vector<uint32_t>* at = nullptr) {
    for (const char* line : lines) {
        orv::AsmResult r = orv::AssembleInstruction(line, address, orv::NumberEvaluator(16));
        EXPECT_TRUE(r.ok) << line << ": " << r.error;
        if (at) at->push_back(address);
        sim.loadHalfwords(address, r.halfwords);
        address += static_cast<uint32_t>(2 * r.halfwords.size());
    }
    return address;
}

inline uint32_t CauseBit(unsigned bit) { return 1u << bit; }

// One trace record as ZelReadTraceEx2 returns it.
struct Record {
    int32_t frame;
    uint32_t address, data;
    unsigned status, addr_kind, data_kind, access, flags, inputs;
    int16_t same;
    std::vector<uint8_t> raw;
    uint64_t time;
};

inline int32_t Open(Probe& p, int32_t frame, uint16_t ts_mode) {
    uint8_t pos[ZEL_TPOS_SIZE] = {};
    zel_put32(pos, ZEL_TPOS_FRAME, static_cast<uint32_t>(frame));
    zel_put16(pos, ZEL_TPOS_TS_MODE, ts_mode);
    zel_put16(pos, ZEL_TPOS_128, 128);
    return ZelOpenTraceEx2(p.h, pos);
}

inline Record ParseRecord(const uint8_t* rec) {
    Record r;
    r.frame = static_cast<int32_t>(zel_get32(rec, ZEL_TREC_FRAME));
    r.address = zel_get32(rec, ZEL_TREC_ADDRESS);
    r.data = zel_get32(rec, ZEL_TREC_DATA);
    r.status = zel_get16(rec, ZEL_TREC_STATUS);
    r.addr_kind = zel_get16(rec, ZEL_TREC_ADDR_KIND);
    r.data_kind = zel_get16(rec, ZEL_TREC_DATA_KIND);
    r.access = zel_get16(rec, ZEL_TREC_ACCESS);
    r.flags = zel_get16(rec, ZEL_TREC_FLAGS);
    r.inputs = zel_get16(rec, ZEL_TREC_EXT);
    r.same = static_cast<int16_t>(zel_get16(rec, ZEL_TREC_SAME));
    r.raw.assign(rec + ZEL_TREC_RAW, rec + ZEL_TREC_RAW + 16);
    r.time = zel_get32(rec, ZEL_TREC_TIME_LO) | static_cast<uint64_t>(rec[ZEL_TREC_TIME_HI]) << 32;
    return r;
}

// Two records show the same, whatever their frame numbers.
inline void ExpectSameRecord(const Record& got, const Record& want, const std::string& where) {
    EXPECT_EQ(got.address, want.address) << where;
    EXPECT_EQ(got.data, want.data) << where;
    EXPECT_EQ(got.status, want.status) << where;
    EXPECT_EQ(got.addr_kind, want.addr_kind) << where;
    EXPECT_EQ(got.data_kind, want.data_kind) << where;
    EXPECT_EQ(got.access, want.access) << where;
    EXPECT_EQ(got.flags, want.flags) << where;
    EXPECT_EQ(got.inputs, want.inputs) << where;
    EXPECT_EQ(got.same, want.same) << where;
    EXPECT_EQ(got.raw, want.raw) << where;
    EXPECT_EQ(got.time, want.time) << where;
}

inline std::vector<Record> ReadAll(Probe& p) {
    std::vector<Record> out;
    uint8_t rec[ZEL_TREC_SIZE];
    while (ZelReadTraceEx2(p.h, rec) == ZEL_OK) out.push_back(ParseRecord(rec));
    return out;
}

// The trace mode record with some fields changed from what the probe has.
struct TraceModeEdit {
    uint16_t mode = 0, start_kind = 0, pc_mask = ZEL_PCS_ALL, ext = 0, delay = 0, dt_trigger = 0;
    uint32_t start = 0, delay_count = 0;
};
inline void SetTraceMode(Probe& p, const TraceModeEdit& e) {
    uint8_t tm[ZEL_TMODE_SIZE];
    ASSERT_EQ(ZelGetTraceModeEx(p.h, tm), ZEL_OK);
    zel_put16(tm, ZEL_TMODE_MODE, e.mode);
    zel_put16(tm, ZEL_TMODE_START_KIND, e.start_kind);
    zel_put32(tm, ZEL_TMODE_START_ADDR, e.start);
    zel_put16(tm, ZEL_TMODE_PC_MASK, e.pc_mask);
    zel_put16(tm, ZEL_TMODE_EXT_TRIGGER, e.ext);
    zel_put16(tm, ZEL_TMODE_DELAY, e.delay);
    zel_put32(tm, ZEL_TMODE_DELAY_COUNT, e.delay_count);
    zel_put16(tm, ZEL_TMODE_DT_TRIGGER, e.dt_trigger);
    ASSERT_EQ(ZelSetTraceModeEx(p.h, tm), ZEL_OK);
}

}  // namespace zelsim::test
