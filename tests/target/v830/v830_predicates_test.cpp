// Instruction predicates against encodings built here from the V810 instruction
// formats (opcode in bits 15-10, reg2 in 9-5, reg1 or imm5 in 4-0; format III
// "100 cccc disp9"; format IV "opcode disp26"), not from the opcode table.
#include <gtest/gtest.h>

#include "target/v830/hex_text.h"
#include "target/v830/v830_predicates.h"

namespace orv {
namespace {

// Builds instruction words from their bit fields and asks each predicate about them, so an error
// in the opcode table can't hide itself by appearing on both sides. Four small encoders cover the
// formats used, and named opcodes and registers keep the rows readable. One table checks every
// predicate against every instruction, including those it must reject; the last test reads
// amounts, displacements and register numbers back out of the recognised forms.
constexpr uint16_t RegReg(unsigned op, unsigned reg1, unsigned reg2) {
    return static_cast<uint16_t>(op << 10 | reg2 << 5 | reg1);
}
// The mask keeps the sign bits of a negative immediate out of the register and opcode fields: -8
// becomes 18 hex, so ADD -8,sp is 0x4478.
constexpr uint16_t Imm5(unsigned op, int imm, unsigned reg2) {
    return static_cast<uint16_t>(op << 10 | reg2 << 5 | (static_cast<unsigned>(imm) & 31));
}
// The displacement is kept to nine bits for the same reason: -4 becomes 1FC, and with the always
// condition the word is 0x8BFC.
constexpr uint16_t Bcond(unsigned cond, int disp) {
    return static_cast<uint16_t>(0x8000 | cond << 9 | (static_cast<unsigned>(disp) & 0x1FF));
}
// Gives only the first halfword, with displacement bits 16 to 25. The test passes the low 16 bits
// separately, and both must come from the same displacement.
constexpr uint16_t Disp26High(unsigned op, int disp) {
    return static_cast<uint16_t>(op << 10 | ((static_cast<unsigned>(disp) >> 16) & 0x3FF));
}

// Opcodes of the V810 instruction set.
constexpr unsigned MOV = 0x00, SUB = 0x02, JMP = 0x06, ADD_IMM = 0x11, HALT = 0x1A, MOVEA = 0x28, ADDI = 0x29,
                   JR = 0x2A, JAL = 0x2B, LD_W = 0x33, ST_H = 0x35, ST_W = 0x37, MULI = 0x32;
// Condition values for bits 9 to 12. NOP is the branch that is never taken, encoded as 0x9A00.
constexpr unsigned kAlways = 0x5, kNotZero = 0xA, kNop = 0xD;
constexpr unsigned sp = 3, lp = 31, r0 = 0, r1 = 1, r2 = 2, r4 = 4, r28 = 28, r29 = 29;

TEST(V830Predicates, ClassifyInstructions) {
    // One bit for each predicate. A row lists those that must say yes, and the rest must say no.
    enum : unsigned {
        Call = 1, Alloc = 2, Store = 4, SetupR29 = 8, SizeLoad = 16, SizeSub = 32, Branch = 64, Jump = 128,
    };
    struct Case {
        const char* text;
        uint16_t first, second;
        unsigned length;
        unsigned kinds;
    } cases[] = {
        {"JAL +100", Disp26High(JAL, 0x100), 0x0100, 4, Call},
        {"JAL -2", Disp26High(JAL, -2), 0xFFFE, 4, Call},
        {"JMP [lp]", RegReg(JMP, lp, 0), 0, 2, 0},
        {"JR +1234", Disp26High(JR, 0x1234), 0x1234, 4, Jump},
        {"BR +10", Bcond(kAlways, 0x10), 0, 2, Branch},
        {"BR -4", Bcond(kAlways, -4), 0, 2, Branch},
        {"BNE +10", Bcond(kNotZero, 0x10), 0, 2, 0},
        {"NOP", Bcond(kNop, 0), 0, 2, 0},
        {"ADDI -16,sp,sp", RegReg(ADDI, sp, sp), 0xFFF0, 4, Alloc},
        {"ADD -8,sp", Imm5(ADD_IMM, -8, sp), 0, 2, Alloc},
        {"ADD 4,sp", Imm5(ADD_IMM, 4, sp), 0, 2, Alloc},
        {"ADD -8,r4", Imm5(ADD_IMM, -8, r4), 0, 2, 0},
        {"ADDI 8,r4,sp", RegReg(ADDI, r4, sp), 0x0008, 4, 0},
        {"ADDI 8,sp,r29", RegReg(ADDI, sp, r29), 0x0008, 4, SetupR29},
        {"MOV sp,r29", RegReg(MOV, sp, r29), 0, 2, SetupR29},
        {"MOV sp,r28", RegReg(MOV, sp, r28), 0, 2, 0},
        {"MOV r1,r29", RegReg(MOV, r1, r29), 0, 2, 0},
        {"MOVEA 20,r0,r1", RegReg(MOVEA, r0, r1), 0x0020, 4, SizeLoad},
        {"MOVEA 20,r0,r2", RegReg(MOVEA, r0, r2), 0x0020, 4, 0},
        {"SUB r1,sp", RegReg(SUB, r1, sp), 0, 2, SizeSub},
        {"SUB r2,sp", RegReg(SUB, r2, sp), 0, 2, 0},
        {"ST.W lp,12[sp]", RegReg(ST_W, sp, lp), 0x000C, 4, Store},
        {"ST.W r29,8[sp]", RegReg(ST_W, sp, r29), 0x0008, 4, Store},
        {"ST.W lp,0[r4]", RegReg(ST_W, r4, lp), 0, 4, 0},
        {"ST.H lp,0[sp]", RegReg(ST_H, sp, lp), 0, 4, 0},
        {"LD.W 12[sp],lp", RegReg(LD_W, sp, lp), 0x000C, 4, 0},
        {"HALT", RegReg(HALT, 0, 0), 0, 2, 0},
        {"MULI 3,r1,r2", RegReg(MULI, r1, r2), 0x0003, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + Hex4(c.first));
        // Length is in bytes, not halfwords. The predicates below look at the first halfword
        // alone.
        EXPECT_EQ(InstructionLength(c.first, c.second), c.length);
        EXPECT_EQ(IsCall(c.first), (c.kinds & Call) != 0);
        EXPECT_EQ(IsStackAllocation(c.first), (c.kinds & Alloc) != 0);
        EXPECT_EQ(IsStoreToSp(c.first), (c.kinds & Store) != 0);
        EXPECT_EQ(IsFrameSetup(c.first, r29), (c.kinds & SetupR29) != 0);
        EXPECT_EQ(IsFrameSizeLoad(c.first), (c.kinds & SizeLoad) != 0);
        EXPECT_EQ(IsFrameSizeSubtract(c.first), (c.kinds & SizeSub) != 0);
        EXPECT_EQ(IsBranchAlways(c.first), (c.kinds & Branch) != 0);
        EXPECT_EQ(IsJump(c.first), (c.kinds & Jump) != 0);
    }
    // The frame-setup question names its register.
    EXPECT_TRUE(IsFrameSetup(RegReg(MOV, sp, r28), r28));
    // Both ways of copying sp count, MOV and ADDI, but only when the destination is the register
    // asked for.
    EXPECT_TRUE(IsFrameSetup(RegReg(ADDI, sp, r28), r28));
    EXPECT_FALSE(IsFrameSetup(RegReg(ADDI, sp, r29), r28));
}

TEST(V830Predicates, OperandsOfTheRecognisedForms) {
    // ADDI takes its amount from the second halfword, sign-extended, so FFF0 is -16. The short ADD
    // holds it in five bits and must ignore the second halfword, here 0x1234.
    EXPECT_EQ(StackAllocationAmount(RegReg(ADDI, sp, sp), 0xFFF0), -16);
    EXPECT_EQ(StackAllocationAmount(RegReg(ADDI, sp, sp), 0x7FFC), 0x7FFC);
    EXPECT_EQ(StackAllocationAmount(Imm5(ADD_IMM, -16, sp), 0x1234), -16);
    EXPECT_EQ(StackAllocationAmount(Imm5(ADD_IMM, 15, sp), 0), 15);

    EXPECT_EQ(BranchDisplacement(Bcond(kAlways, 0x10)), 0x10);
    EXPECT_EQ(BranchDisplacement(Bcond(kAlways, -4)), -4);
    EXPECT_EQ(BranchDisplacement(Bcond(kAlways, -256)), -256);

    // The ten high bits and the second halfword are joined and sign-extended from bit 25: 12 and
    // 3456 give 0x123456. In the last case only bit 25 is set, which is the farthest backward
    // jump.
    EXPECT_EQ(JumpDisplacement(Disp26High(JR, 0x1234), 0x1234), 0x1234);
    EXPECT_EQ(JumpDisplacement(Disp26High(JR, 0x123456), 0x3456), 0x123456);
    EXPECT_EQ(JumpDisplacement(Disp26High(JR, -2), 0xFFFE), -2);
    EXPECT_EQ(JumpDisplacement(Disp26High(JAL, -0x2000000), 0), -0x2000000);

    // In a store reg2 is the register written to memory and reg1 the base, so sp must not be
    // returned here.
    EXPECT_EQ(StoredRegister(RegReg(ST_W, sp, lp)), lp);
    EXPECT_EQ(StoredRegister(RegReg(ST_W, sp, r29)), r29);
}

}  // namespace
}  // namespace orv
