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

#include "target/v830_asm.h"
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

}  // namespace zelsim::test
