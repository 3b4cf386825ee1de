// The integer loops the simulator benchmarks run, as V830 assembly: each
// leaves its result in r10 and ends with HALT.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "target/v830/v830_asm.h"

namespace benchloops {

constexpr uint32_t kIterations = 20000000;
constexpr uint32_t kStart = 0x1000;

// MOVHI/MOVEA lines that load a 32-bit constant into a register.
inline std::vector<std::string> loadConstant(uint32_t value, int reg) {
    // MOVEA adds the sign-extended low half, so the high half rounds up
    // when bit 15 is set; the evaluator reads hexadecimal.
    const int16_t low = static_cast<int16_t>(value & 0xFFFF);
    char hi[48], lo[48];
    std::snprintf(hi, sizeof hi, "MOVHI %X, r0, r%d", ((value >> 16) + ((value >> 15) & 1)) & 0xFFFF, reg);
    std::snprintf(lo, sizeof lo, "MOVEA %s%X, r%d, r%d", low < 0 ? "-" : "", low < 0 ? -low : low, reg, reg);
    return {hi, lo};
}

// Loop 1, arithmetic and logic only (9 instructions an iteration):
//   h += n; h ^= h >> 3; h += h << 1; while (--n)
inline std::vector<std::string> aluLoop(uint32_t iterations = kIterations) {
    std::vector<std::string> prog = loadConstant(0x12345678, 10);
    for (auto& l : loadConstant(iterations, 11)) prog.push_back(l);
    for (const char* l : {"ADD r11, r10", "MOV r10, r12", "SHR 3, r12", "XOR r12, r10", "MOV r10, r12",
                          "SHL 1, r12", "ADD r12, r10", "ADD -1, r11", "BNZ 1010", "HALT"})
        prog.push_back(l);
    return prog;
}

// Loop 2, the same kind with a load and a store (9 instructions):
//   *cell += n; h ^= *cell; h += h << 2; while (--n)
inline std::vector<std::string> memoryLoop(uint32_t iterations = kIterations) {
    std::vector<std::string> prog = loadConstant(0x12345678, 10);
    for (auto& l : loadConstant(iterations, 11)) prog.push_back(l);
    for (auto& l : loadConstant(0x10000, 13)) prog.push_back(l);
    for (const char* l : {"LD.W 0[r13], r14", "ADD r11, r14", "ST.W r14, 0[r13]", "XOR r14, r10", "MOV r10, r12",
                          "SHL 2, r12", "ADD r12, r10", "ADD -1, r11", "BNZ 1018", "HALT"})
        prog.push_back(l);
    return prog;
}

// The halfwords of a program assembled from kStart on.
inline std::vector<uint16_t> assemble(const std::vector<std::string>& lines) {
    std::vector<uint16_t> out;
    uint32_t address = kStart;
    for (const std::string& line : lines) {
        const orv::AsmResult res = orv::AssembleInstruction(line, address, orv::NumberEvaluator(16));
        if (!res.ok) {
            std::fprintf(stderr, "cannot assemble '%s': %s\n", line.c_str(), res.error.c_str());
            std::exit(1);
        }
        for (uint16_t h : res.halfwords) out.push_back(h);
        address += static_cast<uint32_t>(2 * res.halfwords.size());
    }
    return out;
}

// The halfwords as S3 records of 32 bytes from kStart, with the end record.
inline std::string SRecords(const std::vector<uint16_t>& code) {
    std::vector<uint8_t> bytes;
    for (uint16_t h : code) {
        bytes.push_back(static_cast<uint8_t>(h));
        bytes.push_back(static_cast<uint8_t>(h >> 8));
    }
    std::string out;
    char buf[8];
    for (size_t at = 0; at < bytes.size(); at += 32) {
        const size_t n = std::min<size_t>(32, bytes.size() - at);
        const uint32_t address = kStart + static_cast<uint32_t>(at);
        std::vector<uint8_t> rec{static_cast<uint8_t>(n + 5), static_cast<uint8_t>(address >> 24),
                                 static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 8),
                                 static_cast<uint8_t>(address)};
        rec.insert(rec.end(), bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
        unsigned sum = 0;
        out += "S3";
        for (uint8_t b : rec) {
            sum += b;
            std::snprintf(buf, sizeof buf, "%02X", b);
            out += buf;
        }
        std::snprintf(buf, sizeof buf, "%02X\n", ~sum & 0xFF);
        out += buf;
    }
    return out + "S70500000000FA\n";
}

}  // namespace benchloops
