// Target memory and registers without a target: a sparse byte map read
// little-endian (unset bytes read 0) and 33 registers (r0..r31, PC). Tests
// of the evaluator, the value printer and the stack walk install it as the
// evaluator's target access and put their memory images into it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "program/expr/expr_target.h"

namespace orv::testing_support {

class FakeTargetMemory : public ExprTargetAccess {
public:
    std::map<uint32_t, uint8_t> memory;
    uint32_t regs[33] = {};

    uint8_t ReadByte(uint32_t a) override {
        const auto it = memory.find(a);
        return it == memory.end() ? 0 : it->second;
    }
    uint16_t ReadHalf(uint32_t a) override { return static_cast<uint16_t>(ReadByte(a) | ReadByte(a + 1) << 8); }
    uint32_t ReadWord(uint32_t a) override { return ReadHalf(a) | static_cast<uint32_t>(ReadHalf(a + 2)) << 16; }
    uint32_t RegisterValue(int i) override { return i >= 0 && i <= 32 ? regs[i] : 0; }
    uint32_t FrameRegister(int r) override { return regs[r & 31]; }
    uint32_t FrameRegisterSlot(int) override { return 0; }

    // The low size bytes of v at a.
    void Put(uint32_t a, uint32_t v, int size) {
        for (int i = 0; i < size; ++i) memory[a + static_cast<uint32_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
    void PutBytes(uint32_t a, const std::vector<uint8_t>& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) memory[a + static_cast<uint32_t>(i)] = bytes[i];
    }
    void PutHalves(uint32_t a, const std::vector<uint16_t>& halves) {
        for (uint16_t h : halves) {
            Put(a, h, 2);
            a += 2;
        }
    }
};

}  // namespace orv::testing_support
