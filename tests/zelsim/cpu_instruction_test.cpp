// Instruction semantics: results and condition flags, one table row each.
#include "cpu_test_board.h"

#include <ostream>
#include <string>

namespace cputest {
namespace {

constexpr uint32_t Z = 1, S = 2, OV = 4, CY = 8;
constexpr uint32_t NONE = 0xDEADBEEF;  // "not checked"

struct AluCase {
    const char* text;   // operates on r6 (reg1) and r7 (reg2)
    uint32_t r6, r7;
    uint32_t flagsIn;
    uint32_t expectR7;
    uint32_t expectFlags;
    uint32_t expectR30 = NONE;
};

const AluCase kAluCases[] = {
    // additions and subtractions: Z, S, OV, CY
    {"ADD r6, r7", 1, 2, 0, 3, 0},
    {"ADD r6, r7", 1, 0x7FFFFFFF, 0, 0x80000000, S | OV},
    {"ADD r6, r7", 1, 0xFFFFFFFF, 0, 0, Z | CY},
    {"ADD r6, r7", 0x80000000, 0x80000000, 0, 0, Z | OV | CY},
    {"ADD -1, r7", 0, 5, 0, 4, CY},
    {"SUB r6, r7", 2, 1, 0, 0xFFFFFFFF, S | CY},
    {"SUB r6, r7", 1, 0x80000000, 0, 0x7FFFFFFF, OV},
    {"CMP r6, r7", 5, 5, S | CY, 5, Z},
    {"CMP -10, r7", 0, 0xFFFFFFF0, 0, 0xFFFFFFF0, Z},
    {"CMP 1, r7", 0, 0, 0, 0, S | CY},
    {"ADDI 7FFF, r6, r7", 1, 0, 0, 0x8000, 0},
    {"ADDI -1, r6, r7", 0, 0, 0, 0xFFFFFFFF, S},
    {"ADDI 1, r6, r7", 0xFFFFFFFF, 0, 0, 0, Z | CY},
    // moves do not touch the flags
    {"MOV r6, r7", 0x12345678, 0, Z | S | OV | CY, 0x12345678, Z | S | OV | CY},
    {"MOV -10, r7", 0, 0, 0, 0xFFFFFFF0, 0},
    {"MOV F, r7", 0, 0, 0, 15, 0},
    {"MOVEA -8000, r6, r7", 0x10000, 0, 0, 0x8000, 0},
    {"MOVHI 1234, r6, r7", 0x5678, 0, 0, 0x12345678, 0},
    {"MOVHI FFFF, r6, r7", 0x10000, 0, 0, 0, 0},
    // logic: OV cleared, CY kept, immediates zero-extended
    {"OR r6, r7", 0xF0, 0x0F, OV | CY, 0xFF, CY},
    {"AND r6, r7", 0xF0, 0x0F, OV, 0, Z},
    {"XOR r6, r7", 0x80000000, 1, 0, 0x80000001, S},
    {"NOT r6, r7", 0, 0x1234, CY, 0xFFFFFFFF, S | CY},
    {"ORI FFFF, r6, r7", 0, 0, 0, 0xFFFF, 0},
    {"ANDI 8000, r6, r7", 0xFFFFFFFF, 0, S | OV | CY, 0x8000, CY},
    {"ANDI 0, r6, r7", 0xFFFFFFFF, 0, 0, 0, Z},
    {"XORI FFFF, r6, r7", 0xFFFF0000, 0, 0, 0xFFFFFFFF, S},
    // shifts: count masked to 5 bits, CY = last bit out, OV cleared
    {"SHL r6, r7", 1, 0x80000001, OV, 2, CY},
    {"SHL r6, r7", 0, 0x80000001, CY, 0x80000001, S},
    {"SHL r6, r7", 33, 1, 0, 2, 0},
    {"SHL 1F, r7", 0, 3, 0, 0x80000000, S | CY},
    {"SHR r6, r7", 31, 0x80000000, 0, 1, 0},
    {"SHR 1, r7", 0, 3, 0, 1, CY},
    {"SHR 4, r7", 0, 0x10, 0, 1, 0},
    {"SAR r6, r7", 4, 0x80000008, 0, 0xF8000000, S | CY},
    {"SAR 1F, r7", 0, 0x80000000, 0, 0xFFFFFFFF, S},
    {"SAR 1, r7", 0, 1, 0, 0, Z | CY},
    // multiply: high word to r30, low word to reg2, OV when it does not fit
    {"MUL r6, r7", 3, 0xFFFFFFFE, CY, 0xFFFFFFFA, S | CY, 0xFFFFFFFF},
    {"MUL r6, r7", 0x10000, 0x10000, 0, 0, Z | OV, 1},
    {"MUL r6, r7", 0x80000000, 0xFFFFFFFF, 0, 0x80000000, S | OV, 0},
    {"MULU r6, r7", 2, 0xFFFFFFFF, 0, 0xFFFFFFFE, S | OV, 1},
    {"MULU r6, r7", 0x10000, 0x8000, 0, 0x80000000, S, 0},
    // divide: quotient to reg2, remainder to r30
    {"DIV r6, r7", 2, 0xFFFFFFF9, 0, 0xFFFFFFFD, S, 0xFFFFFFFF},
    {"DIV r6, r7", 0xFFFFFFFF, 0x80000000, 0, 0x80000000, S | OV, 0},
    {"DIV r6, r7", 7, 3, CY, 0, Z | CY, 3},
    {"DIVU r6, r7", 2, 0xFFFFFFF9, 0, 0x7FFFFFFC, 0, 1},
    {"DIVU r6, r7", 0xFFFFFFFF, 0x80000000, OV, 0, Z, 0x80000000},
    // V830 additions, as this simulator reads them
    {"MULI FFFE, r6, r7", 5, 0, Z, 0xFFFFFFF6, Z},  // the immediate is signed
    {"MACI 3, r6, r7", 5, 100, 0, 115, 0},
};

// A row as the test's name shows it: the instruction and its operands.
void PrintTo(const AluCase& c, std::ostream* os) {
    *os << c.text << " with r6=0x" << std::hex << c.r6 << " r7=0x" << c.r7 << std::dec;
}

// The name of a row: its mnemonic and its place in the table ("ADD_1").
std::string RowName(const ::testing::TestParamInfo<AluCase>& info) {
    const std::string text = info.param.text;
    return text.substr(0, text.find(' ')) + "_" + std::to_string(info.index);
}

class CpuAluTable : public ::testing::TestWithParam<AluCase> {};

TEST_P(CpuAluTable, ResultAndFlags) {
    const AluCase& c = GetParam();
    for (bool direct : {true, false}) {
        TestBoard b(direct);
        b.assemble(0x1000, {c.text});
        b.cpu.setReg(6, c.r6);
        b.cpu.setReg(7, c.r7);
        b.cpu.setReg(30, 0x5555);
        b.cpu.setPsw(c.flagsIn);
        const auto res = b.cpu.step();
        EXPECT_EQ(res.stop, V830Stop::None);
        EXPECT_EQ(b.cpu.reg(7), c.expectR7) << c.text;
        EXPECT_EQ(b.cpu.psw() & 0xF, c.expectFlags) << c.text;
        if (c.expectR30 != NONE) {
            EXPECT_EQ(b.cpu.reg(30), c.expectR30) << c.text;
        }
        EXPECT_EQ(b.cpu.reg(6), c.r6) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cpu, CpuAluTable, ::testing::ValuesIn(kAluCases), RowName);

TEST(CpuInstruction, MultiplyAndDivideIntoR30KeepTheMainResult) {
    TestBoard b;
    b.assemble(0x1000, {"MUL r6, r30", "DIV r7, r30"});
    b.cpu.setReg(6, 0x10000);
    b.cpu.setReg(30, 0x30000);
    b.cpu.setReg(7, 3);
    b.cpu.step();
    EXPECT_EQ(b.cpu.reg(30), 0u);  // the low word wins over the high word 3
    b.cpu.setReg(30, 7);
    b.cpu.step();
    EXPECT_EQ(b.cpu.reg(30), 2u);  // the quotient wins over the remainder 1
}

TEST(CpuInstruction, RegisterZeroStaysZero) {
    TestBoard b;
    b.assemble(0x1000, {"MOV 5, r0", "ADD r0, r7", "MOVEA 10, r0, r0", "MUL r6, r0"});
    b.cpu.setReg(6, 3);
    b.cpu.setReg(7, 1);
    for (int i = 0; i < 4; ++i) b.cpu.step();
    EXPECT_EQ(b.cpu.reg(0), 0u);
    EXPECT_EQ(b.cpu.reg(7), 1u);
}

// Every condition after a compare of a with b (CMP b, a computes a - b).
TEST(CpuInstruction, ConditionsAfterCompare) {
    struct Pair {
        int32_t a, b;
    };
    const Pair pairs[] = {{1, 2}, {2, 1}, {5, 5}, {-1, 1}, {1, -1}, {INT32_MIN, 1}, {0, 0}};
    for (const Pair& p : pairs) {
        const uint32_t ua = static_cast<uint32_t>(p.a), ub = static_cast<uint32_t>(p.b);
        const int64_t diff = int64_t{p.a} - p.b;
        const bool ov = diff != static_cast<int32_t>(diff);
        const bool s = static_cast<int32_t>(ua - ub) < 0;
        const bool expected[16] = {
            ov, ua < ub, ua == ub, ua <= ub, s, true, p.a < p.b, p.a <= p.b,
            !ov, ua >= ub, ua != ub, ua > ub, !s, false, p.a >= p.b, p.a > p.b,
        };
        for (unsigned cond = 0; cond < 16; ++cond) {
            TestBoard b;
            b.assemble(0x1000, {"CMP r6, r7", std::string("SETF ") + "0123456789ABCDEF"[cond] + ", r8"});
            b.cpu.setReg(6, ub);
            b.cpu.setReg(7, ua);
            b.cpu.setReg(8, 0x77);
            b.cpu.step();
            b.cpu.step();
            EXPECT_EQ(b.cpu.reg(8), expected[cond] ? 1u : 0u)
                << "a=" << p.a << " b=" << p.b << " cond=" << cond;

            // The branch with the same condition agrees with SETF.
            TestBoard br;
            const uint16_t bcond = static_cast<uint16_t>(0x8000 | cond << 9 | 0x10);
            br.assemble(0x1000, {"CMP r6, r7"});
            br.put16(0x1002, bcond);
            br.cpu.setReg(6, ub);
            br.cpu.setReg(7, ua);
            br.cpu.step();
            br.cpu.step();
            EXPECT_EQ(br.cpu.pc(), expected[cond] ? 0x1012u : 0x1004u) << "cond=" << cond;
        }
    }
}

TEST(CpuInstruction, BranchesAndJumps) {
    TestBoard b;
    // The A mark (bit 0 of the displacement) does not change the target.
    b.put16(0x1000, 0x8A00 | 0x1F1);  // BR -16 with the A mark
    b.cpu.step();
    EXPECT_EQ(b.cpu.pc(), 0x0FF0u);
    EXPECT_EQ(b.cpu.lastFlow(), zelsim::V830Flow::Jump);

    b.cpu.setPc(0x2000);
    b.assemble(0x2000, {"JAL 2400"});
    b.cpu.step();
    EXPECT_EQ(b.cpu.pc(), 0x2400u);
    EXPECT_EQ(b.cpu.reg(31), 0x2004u);
    EXPECT_EQ(b.cpu.lastFlow(), zelsim::V830Flow::JumpAndLink);

    b.assemble(0x2400, {"JR 1000"});
    b.cpu.step();
    EXPECT_EQ(b.cpu.pc(), 0x1000u);

    b.cpu.setPc(0x3000);
    b.assemble(0x3000, {"JMP [r9]"});
    b.cpu.setReg(9, 0x4567);
    b.cpu.step();
    EXPECT_EQ(b.cpu.pc(), 0x4566u);  // bit 0 dropped
    EXPECT_EQ(b.cpu.lastFlow(), zelsim::V830Flow::JumpRegister);

    b.cpu.setPc(0x3100);
    b.assemble(0x3100, {"NOP", "BNZ 3100"});
    b.cpu.setPsw(Z);
    b.cpu.step();
    EXPECT_EQ(b.cpu.pc(), 0x3102u);
    b.cpu.step();
    EXPECT_EQ(b.cpu.pc(), 0x3104u);  // not taken
    EXPECT_EQ(b.cpu.lastFlow(), zelsim::V830Flow::Sequential);
}

TEST(CpuInstruction, LoadsStoresAndPorts) {
    for (bool direct : {true, false}) {
        TestBoard b(direct);
        b.put32(0x8000, 0x8899AABB);
        b.cpu.setReg(6, 0x8004);
        b.assemble(0x1000, {
                               "LD.B -4[r6], r7",   // 0xBB sign-extended
                               "LD.H -2[r6], r8",   // 0x8899 sign-extended
                               "LD.W -1[r6], r9",   // misaligned: low bits dropped
                               "ST.H r9, 1[r6]",    // to 0x8004
                               "ST.B r9, 7[r6]",    // to 0x800B
                               "ST.W r7, -6[r6]",   // misaligned: to 0x7FFC
                               "IN.B 10[r0], r10",  // zero-extended
                               "IN.H 12[r0], r11",
                               "OUT.W r9, 20[r0]",
                               "OUT.B r9, 21[r0]",  // port 0x21: a byte port, no alignment
                           });
        b.ports[0x10] = 0xFF;
        b.ports[0x12] = 0x8001;
        for (int i = 0; i < 10; ++i) ASSERT_EQ(b.cpu.step().stop, V830Stop::None) << i;
        EXPECT_EQ(b.cpu.reg(7), 0xFFFFFFBBu);
        EXPECT_EQ(b.cpu.reg(8), 0xFFFF8899u);
        EXPECT_EQ(b.cpu.reg(9), 0x8899AABBu);
        EXPECT_EQ(b.get32(0x8004), 0x0000AABBu);
        EXPECT_EQ(b.get32(0x8008), 0xBB000000u);
        EXPECT_EQ(b.get32(0x7FFC), 0xFFFFFFBBu);
        EXPECT_EQ(b.cpu.reg(10), 0xFFu);
        EXPECT_EQ(b.cpu.reg(11), 0x8001u);
        EXPECT_EQ(b.ports[0x20], 0x8899AABBu);
        EXPECT_EQ(b.ports[0x21], 0xBBu);
    }
}

TEST(CpuInstruction, CompareAndExchange) {
    TestBoard b;
    b.put32(0x8000, 100);
    b.assemble(0x1000, {"CAXI 0[r6], r7", "CAXI 0[r6], r8"});
    b.cpu.setReg(6, 0x8000);
    b.cpu.setReg(7, 100);  // equal: memory takes r30
    b.cpu.setReg(8, 5);    // then not equal: memory kept
    b.cpu.setReg(30, 200);
    b.cpu.step();
    EXPECT_EQ(b.get32(0x8000), 200u);
    EXPECT_EQ(b.cpu.reg(7), 100u);
    EXPECT_EQ(b.cpu.psw() & 0xF, Z);
    b.cpu.step();
    EXPECT_EQ(b.get32(0x8000), 200u);
    EXPECT_EQ(b.cpu.reg(8), 200u);  // reg2 receives the old word
    EXPECT_EQ(b.cpu.psw() & 0xF, S | CY);
}

TEST(CpuInstruction, ThreeOperandAdditions) {
    struct Case {
        const char* text;
        uint32_t r6, r7, r8;
        uint32_t expectR8;
        bool sat;
    };
    const Case cases[] = {
        {"MUL3 r6, r7, r8", 0xFFFFFFFF, 7, 0, 0xFFFFFFF9, false},
        {"MULT3 r6, r7, r8", 0x40000000, 8, 0, 2, false},
        {"MAC3 r6, r7, r8", 3, 4, 10, 22, false},
        {"MACT3 r6, r7, r8", 0x80000000, 2, 10, 9, false},
        {"MAX3 r6, r7, r8", 0xFFFFFFFF, 1, 0, 1, false},
        {"MIN3 r6, r7, r8", 0xFFFFFFFF, 1, 0, 0xFFFFFFFF, false},
        {"SATADD3 r6, r7, r8", 1, 0x7FFFFFFF, 0, 0x7FFFFFFF, true},
        {"SATADD3 r6, r7, r8", 1, 2, 0, 3, false},
        {"SATSUB3 r6, r7, r8", 1, 0x80000000, 0, 0x80000000, true},
        {"SATSUB3 r6, r7, r8", 0x80000000, 0, 0, 0x7FFFFFFF, true},
        {"SHLD3 r6, r7, r8", 4, 0xA0000000, 0x00000001, 0x0000001A, false},
        {"SHRD3 r6, r7, r8", 4, 0x0000000B, 0x10000000, 0xB1000000, false},
        {"SHLD3 r6, r7, r8", 32, 0xFFFFFFFF, 0x1234, 0x1234, false},
    };
    for (const Case& c : cases) {
        TestBoard b;
        b.assemble(0x1000, {c.text});
        b.cpu.setReg(6, c.r6);
        b.cpu.setReg(7, c.r7);
        b.cpu.setReg(8, c.r8);
        ASSERT_EQ(b.cpu.step().stop, V830Stop::None) << c.text;
        EXPECT_EQ(b.cpu.reg(8), c.expectR8) << c.text;
        EXPECT_EQ((b.cpu.psw() & zelsim::psw::SAT) != 0, c.sat) << c.text;
        EXPECT_EQ(b.cpu.pc(), 0x1004u);
    }
}

TEST(CpuInstruction, SystemRegistersAndInterruptMask) {
    TestBoard b;
    b.assemble(0x1000, {"LDSR r6, EIPC", "STSR EIPC, r7", "LDSR r6, ECR", "STSR PIR, r8", "DI",
                        "EI", "LDSR r9, PSW", "STSR PSW, r10"});
    b.cpu.setReg(6, 0x1234);
    b.cpu.setReg(9, 0xFFFFFFFF);
    for (int i = 0; i < 4; ++i) b.cpu.step();
    EXPECT_EQ(b.cpu.reg(7), 0x1234u);
    EXPECT_NE(b.cpu.sysReg(zelsim::kECR), 0x1234u);  // read-only
    EXPECT_EQ(b.cpu.reg(8), b.cpu.sysReg(zelsim::kPIR));
    b.cpu.step();
    EXPECT_TRUE(b.cpu.psw() & zelsim::psw::ID);
    b.cpu.step();
    EXPECT_FALSE(b.cpu.psw() & zelsim::psw::ID);
    b.cpu.step();
    b.cpu.step();
    EXPECT_EQ(b.cpu.reg(10), 0x000FFFFFu);  // only the PSW's fields
}

// A recursive function with calls, a stack frame and conditional returns:
// fib(n) in r10 for n in r6, sp = r3.
TEST(CpuInstruction, RecursiveProgram) {
    TestBoard b;
    b.assemble(0x1000, {
                           "MOVEA 4000, r0, r3",  // 1000 sp = 0x8000 (MOVEA sign-extends,
                           "SHL 1, r3",           // 1004   so 0x4000 doubled)
                           "JAL 1100",            // 1006
                           "HALT",                // 100A
                       });
    b.assemble(0x1100, {
                           "CMP 2, r6",            // 1100 fib: n < 2 -> n
                           "BGE 110A",             // 1102
                           "MOV r6, r10",          // 1104
                           "JMP [lp]",             // 1106
                           "NOP",                  // 1108
                           "ADD -C, sp",           // 110A frame: lp, n, fib(n-1)
                           "ST.W lp, 0[sp]",       // 110C
                           "ST.W r6, 4[sp]",       // 1110
                           "ADD -1, r6",           // 1114
                           "JAL 1100",             // 1116
                           "ST.W r10, 8[sp]",      // 111A
                           "LD.W 4[sp], r6",       // 111E
                           "ADD -2, r6",           // 1122
                           "JAL 1100",             // 1124
                           "LD.W 8[sp], r11",      // 1128
                           "ADD r11, r10",         // 112C
                           "LD.W 0[sp], lp",       // 112E
                           "LD.W 4[sp], r6",       // 1132
                           "ADD C, sp",            // 1136 (imm5 up to 15)
                           "JMP [lp]",             // 1138
                       });
    b.cpu.setReg(6, 15);
    const auto res = b.cpu.run(1000000, false);
    EXPECT_EQ(res.stop, V830Stop::Halted);
    EXPECT_EQ(b.cpu.reg(10), 610u);
    EXPECT_EQ(b.cpu.reg(3), 0x8000u);
    EXPECT_EQ(b.cpu.reg(6), 15u);
}

TEST(CpuInstruction, DecodedCodeFollowsMemoryWrites) {
    for (bool direct : {true, false}) {
        TestBoard b(direct);
        b.assemble(0x1000, {"ADD 1, r7", "JR 1000"});
        b.cpu.step();
        b.cpu.step();
        EXPECT_EQ(b.cpu.reg(7), 1u);
        // Rewrite the cached instruction behind the CPU's back, and by a store.
        b.assemble(0x1000, {"ADD 2, r7"});
        b.cpu.step();
        EXPECT_EQ(b.cpu.reg(7), 3u);
        b.cpu.setPc(0x2000);
        b.assemble(0x2000, {"ST.H r8, 1000[r0]", "JR 1000"});
        b.assemble(0x3000, {"ADD 4, r7"});
        uint16_t add4;
        std::memcpy(&add4, b.host(0x3000, 2), 2);
        b.cpu.setReg(8, add4);
        b.cpu.step();
        b.cpu.step();
        b.cpu.step();
        EXPECT_EQ(b.cpu.reg(7), 7u);
    }
}

}  // namespace
}  // namespace cputest
