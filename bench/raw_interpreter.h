// The reference of the run benchmarks: a loop on a V830Cpu of its own with
// its memory mapped straight in, no probe library and no debugger around it.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "loop_programs.h"
#include "spread.h"
#include "zelsim/cpu/v830_cpu.h"

namespace benchloops {

using Clock = std::chrono::steady_clock;

struct Figure {
    double seconds = 1e30;
    uint64_t instructions = 0;
    double rate() const { return static_cast<double>(instructions) / seconds; }
};

inline Figure rawInterpreter(const std::vector<uint16_t>& code) {
    zelsim::EmptyBus bus;
    zelsim::V830Cpu cpu;
    std::vector<uint8_t> ram(1 << 20);
    std::memcpy(&ram[kStart], code.data(), 2 * code.size());
    cpu.setBus(&bus);
    cpu.mapMemory(0, static_cast<uint32_t>(ram.size()), ram.data(), true);
    cpu.setPsw(0);
    cpu.setPc(kStart);
    Figure f;
    const auto t0 = Clock::now();
    for (bool first = true;; first = false) {
        const auto res = cpu.run(200000, first);
        f.instructions += res.executed;
        if (res.stop != zelsim::V830Stop::None) break;
    }
    f.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return f;
}

// Instructions a second over a few rounds, as median and range.
template <typename Run>
benchspread::Spread rates(Run run, int rounds = 5) {
    std::vector<double> r;
    for (int i = 0; i < rounds; ++i) r.push_back(run().rate());
    return benchspread::SpreadOf(r);
}

}  // namespace benchloops
