// Speed of the V830 interpreter: integer loops run on the simulated CPU and
// the same loops compiled for the host, with instructions per second and the
// slowdown factor between the two. The goal on this machine's class is 300 M
// instructions a second (about 25x native for the arithmetic loop).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "loop_programs.h"
#include "spread.h"
#include "zelsim/cpu/v830_cpu.h"

namespace {

using Clock = std::chrono::steady_clock;

// Memory for the program and its data, straight in the CPU's map.
// All memory is mapped straight into the CPU; the bus itself stays empty.
class BenchBoard : public zelsim::EmptyBus {
public:
    BenchBoard() : ram(1 << 20) {
        cpu.setBus(this);
        cpu.mapMemory(0, static_cast<uint32_t>(ram.size()), ram.data(), true);
        cpu.setPsw(0);
    }

    void load(const std::vector<std::string>& lines) {
        const std::vector<uint16_t> code = benchloops::assemble(lines);
        std::memcpy(&ram[benchloops::kStart], code.data(), 2 * code.size());
    }

    std::vector<uint8_t> ram;
    zelsim::V830Cpu cpu;
};

struct Figures {
    double seconds;
    uint64_t instructions;
    uint32_t result;
};

// Runs the program at 0x1000 until its HALT, the way the probe library
// does: in slices of a budget.
Figures runSimulated(BenchBoard& b) {
    b.cpu.setPc(benchloops::kStart);
    uint64_t total = 0;
    const auto t0 = Clock::now();
    for (;;) {
        const auto res = b.cpu.run(200000, total == 0);
        total += res.executed;
        if (res.stop != zelsim::V830Stop::None) break;
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    return {s, total, b.cpu.reg(10)};
}

using benchloops::kIterations;

// Loop 1, arithmetic and logic only (9 instructions an iteration):
//   h += n; h ^= h >> 3; h += h << 1; while (--n)
__attribute__((noinline)) uint32_t nativeAlu(const volatile uint32_t* count) {
    uint32_t h = 0x12345678, n = *count;
    do {
        h += n;
        h ^= h >> 3;
        h += h << 1;
    } while (--n != 0);
    return h;
}

// Loop 2, the same kind with a load and a store (9 instructions):
//   *cell += n; h ^= *cell; h += h << 2; while (--n)
__attribute__((noinline)) uint32_t nativeMemory(const volatile uint32_t* count,
                                                volatile uint32_t* cell) {
    uint32_t h = 0x12345678, n = *count;
    do {
        uint32_t v = *cell;
        v += n;
        *cell = v;
        h ^= v;
        h += h << 2;
    } while (--n != 0);
    return h;
}

void report(const char* name, uint64_t instructions, const benchspread::Spread& rate,
            const benchspread::Spread& native, bool same) {
    using benchspread::Text;
    std::printf("%-7s %llu instructions: %s M instructions/s (goal 300); native loop %s s; "
                "interpreter %.1fx slower than native%s\n",
                name, static_cast<unsigned long long>(instructions), Text(rate, "%.1f", 1e-6).c_str(),
                Text(native, "%.4f").c_str(), static_cast<double>(instructions) / rate.median / native.median,
                same ? "" : " (RESULTS DIFFER)");
}

template <typename F>
double timed(F f, uint32_t& result) {
    const auto t0 = Clock::now();
    result = f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

Figures benchAlu() {
    BenchBoard b;
    b.load(benchloops::aluLoop());
    return runSimulated(b);
}

Figures benchMemory() {
    BenchBoard b;
    b.load(benchloops::memoryLoop());
    return runSimulated(b);
}

// Each figure is the median of a few rounds, with their range.
constexpr int kRounds = 5;

template <typename Sim, typename Native>
void measure(const char* name, Sim sim, Native native) {
    std::vector<double> rates, nativeSeconds;
    uint64_t instructions = 0;
    bool same = true;
    for (int i = 0; i < kRounds; ++i) {
        const Figures f = sim();
        instructions = f.instructions;
        rates.push_back(static_cast<double>(f.instructions) / f.seconds);
        uint32_t nativeResult = 0;
        nativeSeconds.push_back(timed(native, nativeResult));
        same = same && f.result == nativeResult;
    }
    report(name, instructions, benchspread::SpreadOf(rates), benchspread::SpreadOf(nativeSeconds), same);
}

}  // namespace

int main() {
    std::printf("median (range) of %d rounds\n", kRounds);
    static volatile uint32_t count = kIterations;
    static volatile uint32_t cell = 0;
    measure("alu", benchAlu, [] { return nativeAlu(&count); });
    measure("memory", benchMemory, [] {
        cell = 0;
        return nativeMemory(&count, &cell);
    });
    return 0;
}
