// Bit-string instructions and the floating-point group.
#include <bit>
#include <cmath>

#include "cpu_test_board.h"

namespace cputest {
namespace {

namespace psw = zelsim::psw;

// Bit i of the string that starts at bit 0 of address.
bool bitAt(TestBoard& b, uint32_t address, uint32_t i) {
    return (b.get32(address + 4 * (i / 32)) >> (i % 32)) & 1;
}

TEST(CpuBitString, TransfersCombineSourceIntoDestination) {
    struct Case {
        uint16_t word;
        bool (*op)(bool d, bool s);
    };
    const Case cases[] = {
        {0x7C0B, [](bool, bool s) { return s; }},          // MOVBSU
        {0x7C0F, [](bool, bool s) { return !s; }},         // NOTBSU
        {0x7C08, [](bool d, bool s) { return d || s; }},   // ORBSU
        {0x7C09, [](bool d, bool s) { return d && s; }},   // ANDBSU
        {0x7C0A, [](bool d, bool s) { return d != s; }},   // XORBSU
        {0x7C0C, [](bool d, bool s) { return d || !s; }},  // ORNBSU
        {0x7C0D, [](bool d, bool s) { return d && !s; }},  // ANDNBSU
        {0x7C0E, [](bool d, bool s) { return d == s; }},   // XORNBSU
    };
    const uint32_t src = 0x8000, dst = 0x9000;
    for (const Case& c : cases) {
        for (bool direct : {true, false}) {
            TestBoard b(direct);
            for (uint32_t i = 0; i < 8; ++i) {
                b.put32(src + 4 * i, 0x9E3779B9u * (i + 1));
                b.put32(dst + 4 * i, 0x7F4A7C15u * (i + 3));
            }
            TestBoard before(direct);
            before.ram = b.ram;
            // 77 bits from source bit 5 of the second word to destination bit 29.
            b.cpu.setReg(30, src + 4);
            b.cpu.setReg(27, 5);
            b.cpu.setReg(29, dst);
            b.cpu.setReg(26, 29);
            b.cpu.setReg(28, 77);
            b.put16(0x1000, c.word);
            ASSERT_EQ(b.cpu.step().stop, V830Stop::None);
            EXPECT_EQ(b.cpu.pc(), 0x1002u);
            for (uint32_t i = 0; i < 160; ++i) {
                const bool old = bitAt(before, dst, i);
                const bool expect = (i >= 29 && i < 29 + 77)
                                        ? c.op(old, bitAt(before, src, 32 + 5 + (i - 29)))
                                        : old;
                ASSERT_EQ(bitAt(b, dst, i), expect) << std::hex << c.word << " bit " << std::dec << i;
            }
            // The registers point past both strings.
            EXPECT_EQ(b.cpu.reg(28), 0u);
            EXPECT_EQ(b.cpu.reg(30), src + 4 + 8);
            EXPECT_EQ(b.cpu.reg(27), (5u + 77) % 32);
            EXPECT_EQ(b.cpu.reg(29), dst + 12);
            EXPECT_EQ(b.cpu.reg(26), (29u + 77) % 32);
        }
    }
}

TEST(CpuBitString, Searches) {
    struct Case {
        uint16_t word;
        uint32_t startWord, startBit, length;
        bool found;
        uint32_t skipped;
    };
    // Memory: word 0 = 0x00000000, word 1 = 0x00010000 (bit 48), word 2 = 0xFFFFFFFF.
    const Case cases[] = {
        {0x7C02, 0, 3, 100, true, 45},    // SCH1BSU from bit 3: bit 48
        {0x7C02, 0, 3, 45, false, 45},    // too short to reach it
        {0x7C00, 1, 16, 40, true, 1},     // SCH0BSU from bit 48: bit 49
        {0x7C03, 1, 31, 64, true, 15},    // SCH1BSD from bit 63 downward: bit 48
        {0x7C01, 3, 31, 40, false, 40},   // SCH0BSD over ones only
    };
    for (const Case& c : cases) {
        TestBoard b;
        b.put32(0x8000, 0);
        b.put32(0x8004, 0x00010000);
        b.put32(0x8008, 0xFFFFFFFF);
        b.put32(0x800C, 0xFFFFFFFF);
        b.cpu.setReg(30, 0x8000 + 4 * c.startWord);
        b.cpu.setReg(27, c.startBit);
        b.cpu.setReg(28, c.length);
        b.cpu.setReg(29, 1000);
        b.put16(0x1000, c.word);
        b.cpu.setPsw(c.found ? psw::Z : 0);
        ASSERT_EQ(b.cpu.step().stop, V830Stop::None);
        EXPECT_EQ((b.cpu.psw() & psw::Z) == 0, c.found) << std::hex << c.word;
        EXPECT_EQ(b.cpu.reg(29), 1000 + c.skipped) << std::hex << c.word;
        const uint32_t used = c.skipped + (c.found ? 1 : 0);
        EXPECT_EQ(b.cpu.reg(28), c.length - used);
        // r30/r27 address the first bit not examined.
        const bool up = !(c.word & 1);
        const int64_t bit = int64_t{c.startWord} * 32 + c.startBit + (up ? int64_t{used} : -int64_t{used});
        EXPECT_EQ(b.cpu.reg(30), static_cast<uint32_t>(0x8000 + 4 * (bit >> 5)));
        EXPECT_EQ(b.cpu.reg(27), static_cast<uint32_t>(bit & 31));
    }
}

TEST(CpuBitString, WordAddressesAndBitOffsetsAreMaskedInTheRegisters) {
    // r30 (and r29 for the transfers) hold word addresses whose low two bits
    // the instructions ignore and clear; the offsets keep five bits. A zero
    // length still leaves the registers in that form.
    struct Case {
        uint16_t word;
        uint32_t length;
        uint32_t r30, r29;  // after
    };
    const Case cases[] = {
        {0x7C0B, 0, 0x8000, 0x9000},   // MOVBSU, nothing to move
        {0x7C0B, 8, 0x8000, 0x9000},   // MOVBSU within one word
        {0x7C08, 40, 0x8004, 0x9004},  // ORBSU across a word
        {0x7C02, 0, 0x8000, 0x9003},   // SCH1BSU: r29 is the skip count, kept whole
        {0x7C00, 0, 0x8000, 0x9003},   // SCH0BSU
    };
    for (const Case& c : cases) {
        TestBoard b;
        b.put32(0x8000, 0x0000FFFF);
        b.put32(0x8004, 0);
        b.cpu.setReg(30, 0x8003);
        b.cpu.setReg(27, 32 + 4);  // reads as offset 4
        b.cpu.setReg(29, 0x9003);
        b.cpu.setReg(26, 64 + 2);  // reads as offset 2
        b.cpu.setReg(28, c.length);
        b.put16(0x1000, c.word);
        ASSERT_EQ(b.cpu.step().stop, V830Stop::None);
        EXPECT_EQ(b.cpu.reg(30), c.r30) << std::hex << c.word << " length " << c.length;
        EXPECT_EQ(b.cpu.reg(29), c.r29) << std::hex << c.word << " length " << c.length;
        EXPECT_EQ(b.cpu.reg(27), (4 + c.length) % 32) << std::hex << c.word;
        if ((c.word & 8) != 0) {
            EXPECT_EQ(b.cpu.reg(26), (2 + c.length) % 32) << std::hex << c.word;
        }
    }
    // The moved bits came from offset 4 of the aligned source word.
    TestBoard b;
    b.put32(0x8000, 0x000000F0);
    b.cpu.setReg(30, 0x8002);
    b.cpu.setReg(27, 4);
    b.cpu.setReg(29, 0x9001);
    b.cpu.setReg(26, 0);
    b.cpu.setReg(28, 8);
    b.put16(0x1000, 0x7C0B);
    ASSERT_EQ(b.cpu.step().stop, V830Stop::None);
    EXPECT_EQ(b.get32(0x9000), 0x0000000Fu);
}

TEST(CpuBitString, LongStringsRunInPassesAndResume) {
    TestBoard b;
    const uint32_t bits = 200000;  // several passes of the instruction
    for (uint32_t a = 0x2000; a < 0x2000 + bits / 8; a += 4) b.put32(a, 0xA5A5A5A5);
    b.cpu.setReg(30, 0x2000);
    b.cpu.setReg(27, 0);
    b.cpu.setReg(29, 0x8000);
    b.cpu.setReg(26, 0);
    b.cpu.setReg(28, bits);
    b.put16(0x1000, 0x7C0B);  // MOVBSU
    b.assemble(0x1002, {"HALT"});
    b.cpu.addBreakpoint(0x1000);
    // A run does not stop at the breakpoint between passes.
    const auto res = b.cpu.run(1000, true);
    EXPECT_EQ(res.stop, V830Stop::Halted);
    EXPECT_GT(res.executed, 2u);
    EXPECT_EQ(b.cpu.reg(28), 0u);
    EXPECT_EQ(b.get32(0x8000 + bits / 8 - 4), 0xA5A5A5A5u);

    // An interrupt between passes runs its handler (breakpoints there work)
    // and the instruction continues from its registers afterwards.
    b.cpu.setPc(0x1000);
    b.cpu.setReg(30, 0x2000);
    b.cpu.setReg(29, 0x8000);
    b.cpu.setReg(28, bits);
    b.assemble(0xFFFFFE00, {"MOV 1, r20", "RETI"});
    b.cpu.addBreakpoint(0xFFFFFE02);
    EXPECT_EQ(b.cpu.run(1, true).executed, 1u);
    b.cpu.raiseInterrupt(0);
    EXPECT_EQ(b.cpu.run(100, false).stop, V830Stop::Breakpoint);
    EXPECT_EQ(b.cpu.sysReg(zelsim::kEIPC), 0x1000u);
    EXPECT_EQ(b.cpu.reg(28), bits - (1u << 16));
    EXPECT_EQ(b.cpu.run(100, true).stop, V830Stop::Breakpoint);  // back at 0x1000
    EXPECT_EQ(b.cpu.pc(), 0x1000u);
    EXPECT_EQ(b.cpu.run(100, true).stop, V830Stop::Halted);
    EXPECT_EQ(b.cpu.reg(28), 0u);
    b.cpu.clearBreakpoints();

    // A step completes the whole instruction.
    b.cpu.setPc(0x1000);
    b.cpu.setReg(30, 0x2000);
    b.cpu.setReg(29, 0x8000);
    b.cpu.setReg(28, bits);
    EXPECT_EQ(b.cpu.step().stop, V830Stop::None);
    EXPECT_EQ(b.cpu.pc(), 0x1002u);
    EXPECT_EQ(b.cpu.reg(28), 0u);
}

uint32_t f2u(float f) { return std::bit_cast<uint32_t>(f); }
float u2f(uint32_t u) { return std::bit_cast<float>(u); }

TEST(CpuFloat, ArithmeticConversionsAndFlags) {
    struct Case {
        const char* text;  // reg1 = r6, reg2 = r7
        uint32_t r6, r7;
        uint32_t expectR7;
        uint32_t flags;   // Z S OV CY after
        uint32_t sticky;  // floating-point PSW bits after
    };
    const Case cases[] = {
        {"ADDF.S r6, r7", f2u(2.25f), f2u(1.5f), f2u(3.75f), 0, 0},
        {"SUBF.S r6, r7", f2u(2.25f), f2u(1.5f), f2u(-0.75f), psw::S | psw::CY, 0},
        {"MULF.S r6, r7", f2u(3.0f), f2u(-2.0f), f2u(-6.0f), psw::S | psw::CY, 0},
        {"DIVF.S r6, r7", f2u(3.0f), f2u(1.0f), f2u(1.0f / 3.0f), 0, psw::FPR},
        {"SUBF.S r6, r7", f2u(5.0f), f2u(5.0f), 0, psw::Z, 0},
        {"ADDF.S r6, r7", f2u(1.0f), f2u(1e30f), f2u(1e30f), 0, psw::FPR},
        // Underflow flushes to a zero of the result's sign and reports only
        // the underflow; -0.0 reads as a negative zero in S and CY.
        {"MULF.S r6, r7", f2u(1e-30f), f2u(1e-20f), 0, psw::Z, psw::FUD},
        {"MULF.S r6, r7", f2u(1e-30f), f2u(-1e-20f), 0x80000000, psw::Z | psw::S | psw::CY, psw::FUD},
        {"DIVF.S r6, r7", f2u(1e20f), f2u(1e-30f), 0, psw::Z, psw::FUD},
        {"MULF.S r6, r7", f2u(0.0f), f2u(-1.0f), 0x80000000, psw::Z | psw::S | psw::CY, 0},
        {"ADDF.S r6, r7", f2u(-0.0f), f2u(-0.0f), 0x80000000, psw::Z | psw::S | psw::CY, 0},
        {"SUBF.S r6, r7", f2u(0.0f), f2u(-0.0f), 0x80000000, psw::Z | psw::S | psw::CY, 0},
        {"TRNC.SW r6, r7", f2u(-0.25f), 0, 0, psw::Z, psw::FPR},
        {"CMPF.S r6, r7", f2u(2.0f), f2u(1.0f), f2u(1.0f), psw::S | psw::CY, 0},
        {"CMPF.S r6, r7", f2u(-0.0f), f2u(0.0f), 0, psw::Z, 0},
        {"CVT.WS r6, r7", 0xFFFFFFFD, 0, f2u(-3.0f), psw::S | psw::CY, 0},
        {"CVT.WS r6, r7", 16777217, 0, f2u(16777216.0f), 0, psw::FPR},
        {"CVT.SW r6, r7", f2u(2.5f), 0, 2, 0, psw::FPR},
        {"CVT.SW r6, r7", f2u(-3.5f), 0, static_cast<uint32_t>(-4), psw::S, psw::FPR},
        {"TRNC.SW r6, r7", f2u(-2.7f), 0, static_cast<uint32_t>(-2), psw::S, psw::FPR},
        {"TRNC.SW r6, r7", f2u(0.25f), 0, 0, psw::Z, psw::FPR},
        {"MULF.S r6, r7", f2u(1.0f), f2u(3.4028235e38f), f2u(3.4028235e38f), 0, 0},
    };
    for (const Case& c : cases) {
        TestBoard b;
        b.assemble(0x1000, {c.text});
        b.cpu.setReg(6, c.r6);
        b.cpu.setReg(7, c.r7);
        b.cpu.setPsw(psw::OV);
        ASSERT_EQ(b.cpu.step().stop, V830Stop::None) << c.text;
        EXPECT_EQ(b.cpu.pc(), 0x1004u) << c.text;
        EXPECT_EQ(b.cpu.reg(7), c.expectR7) << c.text << " got " << u2f(b.cpu.reg(7));
        EXPECT_EQ(b.cpu.psw() & 0xF, c.flags) << c.text;
        EXPECT_EQ(b.cpu.psw() & 0x3F0, c.sticky) << c.text;
    }
}

TEST(CpuFloat, ExceptionsLeaveTheDestinationAlone) {
    struct Case {
        const char* text;
        uint32_t r6, r7;
        uint32_t code;
        uint32_t sticky;
    };
    const Case cases[] = {
        {"DIVF.S r6, r7", f2u(0.0f), f2u(1.0f), 0xFF68, psw::FZD},
        {"DIVF.S r6, r7", f2u(0.0f), f2u(0.0f), 0xFF70, psw::FIV},
        {"ADDF.S r6, r7", 0x7FC00000, f2u(1.0f), 0xFF60, psw::FRO},  // NaN
        {"MULF.S r6, r7", f2u(1.0f), 0x00000001, 0xFF60, psw::FRO},  // denormal
        {"MULF.S r6, r7", f2u(1e30f), f2u(1e30f), 0xFF64, psw::FOV | psw::FPR},
        {"CVT.SW r6, r7", f2u(3e9f), 0, 0xFF70, psw::FIV},
        {"TRNC.SW r6, r7", 0xFF800000, 0, 0xFF60, psw::FRO},  // -infinity
    };
    for (const Case& c : cases) {
        TestBoard b;
        b.assemble(0x1000, {c.text});
        b.cpu.setReg(6, c.r6);
        b.cpu.setReg(7, c.r7);
        b.cpu.step();
        EXPECT_EQ(b.cpu.pc(), 0xFFFFFF60u) << c.text;
        EXPECT_EQ(b.cpu.sysReg(zelsim::kECR) & 0xFFFF, c.code) << c.text;
        EXPECT_EQ(b.cpu.sysReg(zelsim::kEIPC), 0x1000u) << c.text;
        EXPECT_EQ(b.cpu.reg(7), c.r7) << c.text;
        EXPECT_EQ(b.cpu.sysReg(zelsim::kEIPSW) & 0x3F0, c.sticky) << c.text;
    }
}

}  // namespace
}  // namespace cputest
