// Speed of the V830 interpreter: integer loops run on the simulated CPU and
// the same loops compiled for the host, with instructions per second and the
// slowdown factor between the two.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "target/v830_asm.h"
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

    void assemble(uint32_t address, const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            const orv::AsmResult res =
                orv::AssembleInstruction(line, address, orv::NumberEvaluator(16));
            if (!res.ok) {
                std::fprintf(stderr, "cannot assemble '%s': %s\n", line.c_str(), res.error.c_str());
                std::exit(1);
            }
            for (uint16_t h : res.halfwords) {
                std::memcpy(&ram[address], &h, 2);
                address += 2;
            }
        }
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
    b.cpu.setPc(0x1000);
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

constexpr uint32_t kIterations = 20000000;

// MOVHI/MOVEA lines that load a 32-bit constant into a register.
std::vector<std::string> loadConstant(uint32_t value, int reg) {
    // MOVEA adds the sign-extended low half, so the high half rounds up
    // when bit 15 is set; the evaluator reads hexadecimal.
    const int16_t low = static_cast<int16_t>(value & 0xFFFF);
    char hi[48], lo[48];
    std::snprintf(hi, sizeof hi, "MOVHI %X, r0, r%d", ((value >> 16) + ((value >> 15) & 1)) & 0xFFFF,
                  reg);
    std::snprintf(lo, sizeof lo, "MOVEA %s%X, r%d, r%d", low < 0 ? "-" : "",
                  low < 0 ? -low : low, reg, reg);
    return {hi, lo};
}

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

void report(const char* name, const Figures& sim, double nativeSeconds, uint32_t nativeResult) {
    const double ips = static_cast<double>(sim.instructions) / sim.seconds;
    std::printf("%-7s %llu instructions in %.3f s: %.1f M instructions/s; "
                "native loop %.4f s; interpreter %.1fx slower than native%s\n",
                name, static_cast<unsigned long long>(sim.instructions), sim.seconds, ips / 1e6,
                nativeSeconds, sim.seconds / nativeSeconds,
                sim.result == nativeResult ? "" : " (RESULTS DIFFER)");
}

template <typename F>
double timed(F f, uint32_t& result) {
    const auto t0 = Clock::now();
    result = f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

Figures benchAlu() {
    BenchBoard b;
    std::vector<std::string> prog = loadConstant(0x12345678, 10);
    for (auto& l : loadConstant(kIterations, 11)) prog.push_back(l);
    b.assemble(0x1000, prog);  // 0x1000-0x100F
    b.assemble(0x1010, {
                           "ADD r11, r10",  // 1010
                           "MOV r10, r12",  // 1012
                           "SHR 3, r12",    // 1014
                           "XOR r12, r10",  // 1016
                           "MOV r10, r12",  // 1018
                           "SHL 1, r12",    // 101A
                           "ADD r12, r10",  // 101C
                           "ADD -1, r11",   // 101E
                           "BNZ 1010",      // 1020
                           "HALT",          // 1022
                       });
    return runSimulated(b);
}

Figures benchMemory() {
    BenchBoard b;
    std::vector<std::string> prog = loadConstant(0x12345678, 10);
    for (auto& l : loadConstant(kIterations, 11)) prog.push_back(l);
    for (auto& l : loadConstant(0x10000, 13)) prog.push_back(l);
    b.assemble(0x1000, prog);  // 0x1000-0x1017
    b.assemble(0x1018, {
                           "LD.W 0[r13], r14",  // 1018
                           "ADD r11, r14",      // 101C
                           "ST.W r14, 0[r13]",  // 101E
                           "XOR r14, r10",      // 1022
                           "MOV r10, r12",      // 1024
                           "SHL 2, r12",        // 1026
                           "ADD r12, r10",      // 1028
                           "ADD -1, r11",       // 102A
                           "BNZ 1018",          // 102C
                           "HALT",              // 102E
                       });
    return runSimulated(b);
}

// Each figure is the best of a few rounds, so a busy machine disturbs it less.
constexpr int kRounds = 3;

template <typename Sim, typename Native>
void measure(const char* name, Sim sim, Native native) {
    Figures best{1e30, 0, 0};
    double bestNative = 1e30;
    uint32_t nativeResult = 0;
    for (int i = 0; i < kRounds; ++i) {
        const Figures f = sim();
        if (f.seconds < best.seconds) best = f;
        bestNative = std::min(bestNative, timed(native, nativeResult));
    }
    report(name, best, bestNative, nativeResult);
}

}  // namespace

int main() {
    static volatile uint32_t count = kIterations;
    static volatile uint32_t cell = 0;
    measure("alu", benchAlu, [] { return nativeAlu(&count); });
    measure("memory", benchMemory, [] {
        cell = 0;
        return nativeMemory(&count, &cell);
    });
    return 0;
}
