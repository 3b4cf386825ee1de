// The CPU's decoder against words encoded by hand from the architecture's
// instruction formats, and against the disassembler: every instruction word
// decodes to the operation the listing names, with the same length; the
// operations the simulator does not execute stop the CPU visibly.
#include <string>

#include "cpu_test_board.h"
#include "target/v830/v830_disasm.h"
#include "zelsim/cpu/v830_decode.h"

namespace cputest {
namespace {

using zelsim::V830Op;

// The formats, written out from the architecture manual's bit layouts
// rather than from any table of this project: I reg-reg, II imm5-reg,
// III conditional branch, IV 26-bit jump, V/VI 16-bit immediate or
// displacement, VII the F800 group with its sub-opcode.
constexpr uint16_t formI(unsigned opcode, unsigned reg1, unsigned reg2) {
    return static_cast<uint16_t>(opcode << 10 | reg2 << 5 | reg1);
}
constexpr uint16_t formII(unsigned opcode, unsigned imm5, unsigned reg2) {
    return static_cast<uint16_t>(opcode << 10 | reg2 << 5 | (imm5 & 31));
}
constexpr uint16_t formIII(unsigned cond, int disp9) {
    return static_cast<uint16_t>(0x8000 | cond << 9 | (static_cast<unsigned>(disp9) & 0x1FF));
}

struct Encoded {
    const char* text;
    uint16_t h1, h2;
    V830Op op;
    unsigned r1, r2;  // decoded fields (r2 holds the condition of Bcond)
    uint32_t imm;     // immediate, displacement or absolute target from pc 0x1000
    unsigned length;
};

TEST(CpuDecode, HandEncodedWordsOfEveryFormat) {
    const Encoded cases[] = {
        {"MOV r6,r7", formI(0x00, 6, 7), 0, V830Op::MOV_R, 6, 7, 0, 2},
        {"ADD r6,r7", formI(0x01, 6, 7), 0, V830Op::ADD_R, 6, 7, 0, 2},
        {"SUB r31,r1", formI(0x02, 31, 1), 0, V830Op::SUB_R, 31, 1, 0, 2},
        {"JMP [r31]", formI(0x06, 31, 0), 0, V830Op::JMP, 31, 0, 0, 2},
        {"MUL r2,r3", formI(0x08, 2, 3), 0, V830Op::MUL, 2, 3, 0, 2},
        {"DIVU r4,r5", formI(0x0B, 4, 5), 0, V830Op::DIVU, 4, 5, 0, 2},
        {"NOT r8,r9", formI(0x0F, 8, 9), 0, V830Op::NOT, 8, 9, 0, 2},
        {"MOV -3,r10", formII(0x10, 0x1D, 10), 0, V830Op::MOV_I, 0x1D, 10, 0xFFFFFFFD, 2},
        {"ADD 15,r10", formII(0x11, 15, 10), 0, V830Op::ADD_I, 15, 10, 15, 2},
        {"CMP -16,r1", formII(0x13, 0x10, 1), 0, V830Op::CMP_I, 0x10, 1, 0xFFFFFFF0, 2},
        {"SHL 31,r2", formII(0x14, 31, 2), 0, V830Op::SHL_I, 31, 2, 31, 2},
        {"SAR 17,r2", formII(0x17, 17, 2), 0, V830Op::SAR_I, 17, 2, 17, 2},
        {"SETF NZ,r4", formII(0x12, 0xA, 4), 0, V830Op::SETF, 0xA, 4, 0, 2},
        {"TRAP 21", formII(0x18, 21, 0), 0, V830Op::TRAP, 21, 0, 21, 2},
        {"RETI", formII(0x19, 0, 0), 0, V830Op::RETI, 0, 0, 0, 2},
        {"HALT", formII(0x1A, 0, 0), 0, V830Op::HALT, 0, 0, 0, 2},
        {"LDSR r7,PSW", formII(0x1C, 5, 7), 0, V830Op::LDSR, 5, 7, 0, 2},
        {"STSR EIPC,r8", formII(0x1D, 0, 8), 0, V830Op::STSR, 0, 8, 0, 2},
        {"EI", formII(0x16, 0, 0), 0, V830Op::EI, 0, 0, 0, 2},
        {"DI", formII(0x1E, 0, 0), 0, V830Op::DI, 0, 0, 0, 2},
        {"SCH0BSU", formII(0x1F, 0x00, 0), 0, V830Op::SCH0BSU, 0, 0, 0, 2},
        {"SCH1BSD", formII(0x1F, 0x03, 0), 0, V830Op::SCH1BSD, 3, 0, 0, 2},
        {"ORBSU", formII(0x1F, 0x08, 0), 0, V830Op::ORBSU, 8, 0, 0, 2},
        {"MOVBSU", formII(0x1F, 0x0B, 0), 0, V830Op::MOVBSU, 0xB, 0, 0, 2},
        {"NOTBSU", formII(0x1F, 0x0F, 0), 0, V830Op::NOTBSU, 0xF, 0, 0, 2},
        {"BNZ -4", formIII(0xA, -4), 0, V830Op::BCOND, 0x1C, 0xA, 0x0FFC, 2},
        {"BV +254", formIII(0x0, 254), 0, V830Op::BCOND, 0x1E, 0x0, 0x10FE, 2},
        {"BGT -256", formIII(0xF, -256), 0, V830Op::BCOND, 0x00, 0xF, 0x0F00, 2},
        {"BR -0x100", formIII(0x5, -0x100), 0, V830Op::BR, 0, 0x5, 0x0F00, 2},
        {"NOP", formIII(0xD, 0), 0, V830Op::NOP, 0, 0xD, 0x1000, 2},
        {"JR +0x123456", 0xA800 | 0x12, 0x3456, V830Op::JR, 0x12, 0, 0x00124456, 4},
        {"JAL -2", 0xAC00 | 0x3FF, 0xFFFE, V830Op::JAL, 31, 31, 0x0FFE, 4},
        {"MOVEA -0x8000,r1,r2", formI(0x28, 1, 2), 0x8000, V830Op::MOVEA, 1, 2, 0xFFFF8000, 4},
        {"ADDI 0x7FFF,r3,r4", formI(0x29, 3, 4), 0x7FFF, V830Op::ADDI, 3, 4, 0x7FFF, 4},
        {"ORI 0x8000,r1,r2", formI(0x2C, 1, 2), 0x8000, V830Op::ORI, 1, 2, 0x8000, 4},
        {"ANDI 0xFFFF,r1,r2", formI(0x2D, 1, 2), 0xFFFF, V830Op::ANDI, 1, 2, 0xFFFF, 4},
        {"XORI 1,r1,r2", formI(0x2E, 1, 2), 1, V830Op::XORI, 1, 2, 1, 4},
        {"MOVHI 0x1234,r1,r2", formI(0x2F, 1, 2), 0x1234, V830Op::MOVHI, 1, 2, 0x12340000, 4},
        {"LD.B 5[r3],r4", formI(0x30, 3, 4), 5, V830Op::LD_B, 3, 4, 5, 4},
        {"LD.H -2[r3],r4", formI(0x31, 3, 4), 0xFFFE, V830Op::LD_H, 3, 4, 0xFFFFFFFE, 4},
        {"LD.W -4[r3],r4", formI(0x33, 3, 4), 0xFFFC, V830Op::LD_W, 3, 4, 0xFFFFFFFC, 4},
        {"ST.B r4,1[r3]", formI(0x34, 3, 4), 1, V830Op::ST_B, 3, 4, 1, 4},
        {"ST.H r4,2[r3]", formI(0x35, 3, 4), 2, V830Op::ST_H, 3, 4, 2, 4},
        {"ST.W r4,0x100[r0]", formI(0x37, 0, 4), 0x100, V830Op::ST_W, 0, 4, 0x100, 4},
        {"IN.B 0[r5],r6", formI(0x38, 5, 6), 0, V830Op::IN_B, 5, 6, 0, 4},
        {"IN.H 2[r5],r6", formI(0x39, 5, 6), 2, V830Op::IN_H, 5, 6, 2, 4},
        {"CAXI 4[r5],r6", formI(0x3A, 5, 6), 4, V830Op::CAXI, 5, 6, 4, 4},
        {"IN.W 4[r5],r6", formI(0x3B, 5, 6), 4, V830Op::IN_W, 5, 6, 4, 4},
        {"OUT.B r6,0[r5]", formI(0x3C, 5, 6), 0, V830Op::OUT_B, 5, 6, 0, 4},
        {"OUT.H r6,0[r5]", formI(0x3D, 5, 6), 0, V830Op::OUT_H, 5, 6, 0, 4},
        {"OUT.W r6,-4[r5]", formI(0x3F, 5, 6), 0xFFFC, V830Op::OUT_W, 5, 6, 0xFFFFFFFC, 4},
        {"CMPF.S r6,r7", formI(0x3E, 6, 7), 0x00 << 10, V830Op::CMPF_S, 6, 7, 0, 4},
        {"CVT.WS r6,r7", formI(0x3E, 6, 7), 0x02 << 10, V830Op::CVT_WS, 6, 7, 0, 4},
        {"CVT.SW r6,r7", formI(0x3E, 6, 7), 0x03 << 10, V830Op::CVT_SW, 6, 7, 0, 4},
        {"ADDF.S r6,r7", formI(0x3E, 6, 7), 0x04 << 10, V830Op::ADDF_S, 6, 7, 0, 4},
        {"SUBF.S r6,r7", formI(0x3E, 6, 7), 0x05 << 10, V830Op::SUBF_S, 6, 7, 0, 4},
        {"MULF.S r6,r7", formI(0x3E, 6, 7), 0x06 << 10, V830Op::MULF_S, 6, 7, 0, 4},
        {"DIVF.S r6,r7", formI(0x3E, 6, 7), 0x07 << 10, V830Op::DIVF_S, 6, 7, 0, 4},
        {"TRNC.SW r6,r7", formI(0x3E, 6, 7), 0x0B << 10, V830Op::TRNC_SW, 6, 7, 0, 4},
    };
    for (const Encoded& c : cases) {
        const zelsim::V830Decoded d = zelsim::v830Decode(0x1000, c.h1, c.h2);
        EXPECT_EQ(d.op, c.op) << c.text << " decodes as " << zelsim::v830Mnemonic(d.op);
        EXPECT_EQ(d.length, c.length) << c.text;
        EXPECT_EQ(d.r1, c.r1) << c.text;
        EXPECT_EQ(d.r2, c.r2) << c.text;
        if (c.op != V830Op::JMP && c.op != V830Op::RETI && c.op != V830Op::HALT && c.op != V830Op::LDSR &&
            c.op != V830Op::STSR && c.op != V830Op::SETF && c.op != V830Op::EI && c.op != V830Op::DI &&
            c.op < V830Op::CMPF_S) {
            EXPECT_EQ(d.imm, c.imm) << c.text << std::hex << " imm " << d.imm;
        }
        EXPECT_EQ(d.length == 4 ? d.raw : d.raw & 0xFFFF, c.h1 | (d.length == 4 ? uint32_t{c.h2} << 16 : 0))
            << c.text;
    }
}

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
