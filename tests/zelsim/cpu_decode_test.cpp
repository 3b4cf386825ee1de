// The CPU's decoder against the disassembler: every instruction word decodes
// to the operation the listing names, with the same length; the operations
// the simulator does not execute stop the CPU visibly.
#include <string>

#include "cpu_test_board.h"
#include "target/v830_disasm.h"
#include "zelsim/cpu/v830_decode.h"

namespace cputest {
namespace {

using zelsim::V830Op;

std::string expectedMnemonic(const zelsim::V830Decoded& d, uint16_t h1) {
    if (d.op == V830Op::BCOND || d.op == V830Op::BR) {
        const std::string name = zelsim::v830BranchMnemonic(d.r2);
        return (h1 & 1) ? "A" + name : name;
    }
    return zelsim::v830Mnemonic(d.op);
}

std::string listedMnemonic(const orv::DisasmText& t) { return t.text.substr(0, t.text.find('\t')); }

void checkWord(uint16_t h1, uint16_t h2, int& checked) {
    const uint32_t pc = 0x1000;
    const zelsim::V830Decoded d = zelsim::v830Decode(pc, h1, h2);
    const orv::DisasmText t = orv::DisassembleWords(pc, h1, h2);
    ASSERT_EQ(listedMnemonic(t), expectedMnemonic(d, h1))
        << std::hex << "h1=" << h1 << " h2=" << h2 << " listed '" << t.text << "'";
    ASSERT_EQ(t.halfwords * 2, d.length) << std::hex << "h1=" << h1 << " h2=" << h2;
    ++checked;
}

TEST(CpuDecode, EveryFirstHalfwordMatchesTheDisassembler) {
    int checked = 0;
    for (uint32_t h1 = 0; h1 < 0x10000; ++h1) {
        checkWord(static_cast<uint16_t>(h1), 0x0000, checked);
        checkWord(static_cast<uint16_t>(h1), static_cast<uint16_t>(h1 * 0x9E37u), checked);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(checked, 0x20000);
}

TEST(CpuDecode, EverySecondHalfwordGroupMatchesTheDisassembler) {
    int checked = 0;
    // F800: the sub-operation is the second halfword's top six bits; 6C00:
    // the vector operations compare the top ten bits.
    for (uint16_t regs : {0x000, 0x3FF, 0x2A5}) {
        for (uint32_t top = 0; top < 64; ++top)
            checkWord(static_cast<uint16_t>(0xF800 | regs), static_cast<uint16_t>(top << 10 | regs >> 2),
                      checked);
        for (uint32_t top = 0; top < 1024; ++top)
            checkWord(static_cast<uint16_t>(0x6C00 | regs), static_cast<uint16_t>(top << 6 | (regs & 0x3F)),
                      checked);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(checked, 3 * (64 + 1024));
}

TEST(CpuDecode, OperationsNotExecutedStopWithTheirInstruction) {
    int notExecuted = 0;
    for (uint32_t top = 0; top < 64; ++top) {
        for (uint16_t h1 : {uint16_t{0xF800}, uint16_t{0x6C00}, uint16_t{0x7C1F}}) {
            const uint16_t h2 = static_cast<uint16_t>(top << 10 | (h1 == 0x6C00 ? 0x40 : 0));
            const zelsim::V830Decoded d = zelsim::v830Decode(0x1000, h1, h2);
            if (zelsim::v830Executes(d.op)) continue;
            ++notExecuted;
            TestBoard b;
            b.put16(0x1000, h1);
            b.put16(0x1002, h2);
            const auto res = b.cpu.run(5, false);
            EXPECT_EQ(res.stop, V830Stop::Unimplemented) << zelsim::v830Mnemonic(d.op);
            EXPECT_EQ(b.cpu.pc(), 0x1000u);
        }
    }
    EXPECT_GT(notExecuted, 10);
}

}  // namespace
}  // namespace cputest
