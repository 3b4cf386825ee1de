// A run inside the probe library, the way the debugger's G drives it: the
// program goes in through ZelWriteMemory, ZelRun starts it and ZelInfo polls
// until it stops, once with trace recording off and once with it on. Each
// figure is printed with its ratio to the bare interpreter running the same
// loop in this process (the goal for a recorded run is at least 0.60). Then
// the probe's part of a pass-count hit.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "loop_programs.h"
#include "raw_interpreter.h"
#include "zel.h"
#include "zelsim/simulator.h"

namespace {

using benchloops::Clock;
using benchloops::Figure;
using benchloops::rawInterpreter;

// The same loop through the C interface on the default board.
Figure libraryRun(const std::vector<uint16_t>& code, bool trace) {
    zelsim::Simulator& sim = zelsim::Simulator::fresh();
    uint8_t open[ZEL_OPEN_SIZE] = {};
    zel_put32(open, ZEL_OPEN_FIRST, 1);
    ZelSetIFNo(0);
    const uint32_t h = ZelOpen(open);
    uint8_t address[ZEL_ADDR_SIZE] = {};
    zel_put16(address, ZEL_ADDR_UNIT, 4);
    zel_put32(address, ZEL_ADDR_ADDRESS, benchloops::kStart);
    uint32_t count = static_cast<uint32_t>(2 * code.size());
    ZelWriteMemory(h, address, &count, code.data());
    ZelSetReg(h, ZEL_REG_PC, benchloops::kStart);
    ZelSetReg(h, ZEL_REG_PSW, 0);
    if (const char* f = std::getenv("BENCH_FRAMES")) sim.setTraceCapacity(std::atoi(f));
    ZelTrace(h, trace ? 1 : 0);

    Figure f;
    const uint64_t before = sim.cpu().cycles();
    const auto t0 = Clock::now();
    ZelRun(h);
    uint8_t status[ZEL_RUN_STATUS_SIZE];
    do {
        ZelInfo(h, status);
    } while (status[0] & ZEL_RS_RUNNING);
    f.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    f.instructions = sim.cpu().cycles() - before;
    uint32_t cause = 0;
    ZelGetBreakStatus(h, &cause);
    if (!(cause & (1u << ZEL_CAUSE_HALT))) std::printf("  (the run did not end at its HALT: %08X)\n", cause);
    ZelClose(h);
    return f;
}

void measure(const char* name, const std::vector<uint16_t>& code) {
    using benchloops::rates;
    using benchspread::Text;
    const benchspread::Spread raw = rates([&] { return rawInterpreter(code); });
    const benchspread::Spread off = rates([&] { return libraryRun(code, false); });
    const benchspread::Spread on = rates([&] { return libraryRun(code, true); });
    std::printf("%-7s bare interpreter %s M instructions/s\n", name, Text(raw, "%.1f", 1e-6).c_str());
    std::printf("%-7s ZelRun, trace off %s M instructions/s: %.2f of the interpreter\n", name,
                Text(off, "%.1f", 1e-6).c_str(), off.median / raw.median);
    std::printf("%-7s ZelRun, trace on  %s M instructions/s: %.2f of the interpreter (goal 0.60)\n", name,
                Text(on, "%.1f", 1e-6).c_str(), on.median / raw.median);
}

// The probe's share of a pass-count hit: the calls the debugger makes when
// the target stops at a breakpoint and when it sends it on again (trigger,
// recording, run, status polls, break status, registers), on a loop that
// reaches the breakpoint every nine instructions.
void passCountHits() {
    zelsim::Simulator& sim = zelsim::Simulator::fresh();
    uint8_t open[ZEL_OPEN_SIZE] = {};
    zel_put32(open, ZEL_OPEN_FIRST, 1);
    ZelSetIFNo(0);
    const uint32_t h = ZelOpen(open);
    const std::vector<uint16_t> code = benchloops::assemble(benchloops::aluLoop(0xFFFFFFFF));
    sim.loadHalfwords(benchloops::kStart, code);
    ZelSetReg(h, ZEL_REG_PC, benchloops::kStart);
    uint8_t spec[ZEL_BP_SIZE] = {};
    zel_put32(spec, ZEL_BP_ADDRESS, benchloops::kStart + 0x10);
    ZelSetBreakpoint(h, spec);
    uint8_t trigger[ZEL_TRIG_SIZE] = {};
    zel_put16(trigger, ZEL_TRIG_ONE, 1);
    uint32_t registers[ZEL_ALL_REGS];
    constexpr int kHits = 100000;
    const auto t0 = Clock::now();
    for (int i = 0; i < kHits; ++i) {
        ZelSetTrigPoint(h, trigger);
        ZelTrace(h, 1);
        ZelRun(h);
        uint8_t status[ZEL_RUN_STATUS_SIZE];
        do {
            ZelInfo(h, status);
        } while (status[0] & ZEL_RS_RUNNING);
        uint32_t cause = 0;
        ZelGetBreakStatus(h, &cause);
        ZelReadAllReg(h, registers);
        ZelTrace(h, 0);
    }
    const double us = std::chrono::duration<double>(Clock::now() - t0).count() * 1e6 / kHits;
    std::printf("pass-count hit, the probe's calls: %.2f us a hit (%.0f %% of the 2 us goal for a whole hit)\n", us,
                us / 2 * 100);
    ZelClose(h);
}

}  // namespace

int main() {
    std::printf("median (range) of 5 rounds\n");
    measure("alu", benchloops::assemble(benchloops::aluLoop()));
    measure("memory", benchloops::assemble(benchloops::memoryLoop()));
    passCountHits();
    return 0;
}
