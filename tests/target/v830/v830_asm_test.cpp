// Line assembler: hand-checked encodings, operand parsing, range errors.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "target/v830/hex_text.h"
#include "target/v830/v830_asm.h"
#include "target/v830/v830_disasm.h"

namespace orv {
namespace {

// Drives the line assembler with text and checks the halfwords it produces, written by Words as
// four-digit hex so that a failure reads like a listing. Most tests go through
// AssembleInstruction, which takes a line, an address and optionally an evaluator for names;
// WithLabels builds that evaluator from a small map. The accepted encodings are also disassembled,
// so they tie both directions together. Operand, register and number parsing and the state-based
// AssembleLine are called directly, because their codes, positions and error flag don't show in an
// AsmResult.
std::string Words(const std::vector<uint16_t>& words) {
    std::string s;
    for (uint16_t w : words) s += (s.empty() ? "" : " ") + Hex4(w);
    return s;
}

// Numbers are read in radix 16 and names come from the map, matched exactly as written. The
// callback holds its own copy of the map, so the evaluator stays valid after the argument is gone.
// An unknown name returns false and leaves value untouched.
AsmEvaluator WithLabels(std::map<std::string, int32_t> labels) {
    return NumberEvaluator(16, [labels](std::string_view name, int32_t& value) {
        auto it = labels.find(std::string(name));
        if (it == labels.end()) return false;
        value = it->second;
        return true;
    });
}

// The common integer instructions, checked by hand against the V810-family
// instruction formats (opcode in bits 10-15, reg2 in 5-9, reg1 in 0-4; the
// 32-bit forms carry their immediate or displacement in the second
// halfword), both ways: the line gives the words and the words list as text.
TEST(V830Assemble, HandCheckedEncodings) {
    // The address matters only to branches and jumps, which store target minus address. JR FFF0 at
    // 0x10000 has displacement -10 hex: its upper ten bits are all ones, giving ABFF, and its
    // lower half is FFF0. The listing differs from the line where names have several spellings: sp
    // lists as r3 and BNE as BNZ.
    struct Case {
        uint32_t address;
        const char* line;
        const char* words;
        const char* listing;
    } cases[] = {
        {0x1000, "mov r1, r2", "0041", "MOV\tr1,r2"},
        {0x1000, "ADD r3,r4", "0483", "ADD\tr3,r4"},
        {0x1000, "MOV 5,r1", "4025", "MOV\t5,r1"},
        {0x1000, "MOV -1,r1", "403F", "MOV\t-1,r1"},
        {0x1000, "MOVEA 1234, r0, r1", "A020 1234", "MOVEA\t1234,r0,r1"},
        {0x1000, "movea -2,sp,sp", "A063 FFFE", "MOVEA\t-2,r3,r3"},
        {0x1000, "MOVHI 8000,zero,r5", "BCA0 8000", "MOVHI\t8000,r0,r5"},
        // The CPU sign-extends these factors: -2 is the halfword FFFE.
        {0x1000, "MULI -2,r2,r3", "C862 FFFE", "MULI\tFFFE,r2,r3"},
        {0x1000, "MACI -8000,r2,r3", "D862 8000", "MACI\t8000,r2,r3"},
        {0x1000, "JR 2000", "A800 1000", "JR\t2000"},
        {0x10000, "JR FFF0", "ABFF FFF0", "JR\tFFF0"},
        {0x1000, "JAL 101234", "AC10 0234", "JAL\t101234"},
        {0x1000, "JMP [lp]", "181F", "JMP\t[r31]"},
        {0x1000, "LD.W -4[sp], r10", "CD43 FFFC", "LD.W\t-4[r3],r10"},
        {0x1000, "ST.W r10, 8[r3]", "DD43 0008", "ST.W\tr10,8[r3]"},
        {0x1000, "BNZ FF0", "95F0", "BNZ\tFF0"},
        {0x1000, "BR 10FE", "8AFE", "BR\t10FE"},
        {0x1000, "BNE 1000", "9400", "BNZ\t1000"},
        {0x1000, "TRAP 1F", "601F", "TRAP\t1F"},
        {0x1000, "RETI", "6400", "RETI"},
        {0x1000, "HALT", "6800", "HALT"},
        {0x1000, "NOP", "9A00", "NOP"},
        {0x1000, "LDSR r6, psw", "70C5", "LDSR\tr6,PSW"},
        {0x1000, "STSR ECR,r7", "74E4", "STSR\tECR,r7"},
        {0x1000, "STSR adtre0,r1", "7432", "STSR\tADTRE0,r1"},
        {0x1000, "STSR adtre,r1", "7439", "STSR\tADTRE,r1"},
        {0x1000, "ldcp.w -4[gp],cpr10", "F944 C3FC", "LDCP.W\tFFFC[r4],cpr10"},
        {0x1000, "ldcp.w FFFC[gp],cpr10", "F944 C3FC", "LDCP.W\tFFFC[r4],cpr10"},
    };
    // The assertion on ok has to come first, since a refused line may have no halfwords[0] to
    // read. A one-halfword instruction gets 0 as its second word for the disassembler.
    for (const auto& c : cases) {
        AsmResult r = AssembleInstruction(c.line, c.address);
        ASSERT_TRUE(r.ok) << c.line << ": " << r.error;
        EXPECT_EQ(Words(r.halfwords), c.words) << c.line;
        DisasmText d = DisassembleWords(c.address, r.halfwords[0], r.halfwords.size() > 1 ? r.halfwords[1] : 0);
        EXPECT_EQ(d.text, c.listing) << c.line;
    }
}

// MOV with any 32-bit immediate and the conditional-branch mark.
TEST(V830Assemble, LongMoveAndBranchMark) {
    // MOV picks the shortest form for the value. One that fits signed 16 bits becomes a MOVEA from
    // r0, one with a zero low half a lone MOVHI, and others need MOVHI followed by MOVEA. MOVEA
    // sign-extends, so the high half goes up by one when bit 15 of the low half is set: 0x12348000
    // is 1235 shifted up, minus 8000. The A mark is bit 0 of the displacement, so ABNZ to 8 bytes
    // ahead ends in 09.
    const std::map<std::string, std::string> cases = {
        {"MOV 0x1234,r1", "A020 1234"},
        {"MOV 0x12345678,r1", "BC20 1234 A021 5678"},
        {"MOV 0x12348000,r1", "BC20 1235 A021 8000"},
        {"MOV 0x56780000,r1", "BC20 5678"},
        {"MOV -0x8000,r2", "A040 8000"},
        {"MOV 0xFFFF8000,r2", "A040 8000"},
        {"MOV 0x7FFF8000,r2", "BC40 8000 A042 8000"},
        {"ADDI 100,r1,r1", "A421 0100"},
        {"ABNZ target", "9409"},
        {"BL target", "8208"},
        {"BC target", "8208"},
        {"ST.W r10,#4[sp]", "DD43 0004"},
        {"ST.W r10,4[sp]", "DD43 0004"},
        {"ST.W R10 , 4 [ SP ]", "DD43 0004"},
        {"MUL r31,r30", "23DF"},
        {"shl 1f,fp", "53BF"},
    };
    // The target lies 8 bytes after the assembly address 0x1000, which is the 08 in the branch
    // words above.
    const AsmEvaluator labels = WithLabels({{"target", 0x1008}});
    for (const auto& [line, words] : cases) {
        AsmResult r = AssembleInstruction(line, 0x1000, labels);
        ASSERT_TRUE(r.ok) << line << ": " << r.error;
        EXPECT_EQ(Words(r.halfwords), words) << line;
    }
    // Every long MOV leaves the full value in the register.
    for (uint32_t value : {0x12345678u, 0x12348000u, 0xFFFF7FFFu, 0x80000000u, 0x7FFFFFFFu, 0x0001FFFFu}) {
        AsmResult r = AssembleInstruction("MOV 0x" + HexText(value) + ",r7", 0);
        ASSERT_TRUE(r.ok);
        uint32_t reg = 0;
        // A tiny interpreter for the two instructions a long MOV may use. Both are two halfwords
        // long, hence the step of 2; none of these values is small enough for the one-halfword
        // MOV.
        for (size_t i = 0; i < r.halfwords.size(); i += 2) {
            uint16_t op = r.halfwords[i] & 0xFC00, imm = r.halfwords[i + 1];
            // MOVHI replaces the register, while MOVEA adds its sign-extended immediate to r7 if
            // r7 is its source and to zero otherwise. For 0x7FFFFFFF the pair is 8000 and FFFF:
            // 0x80000000 plus -1.
            if (op == 0xBC00) reg = static_cast<uint32_t>(imm) << 16;
            else if (op == 0xA000) reg = ((r.halfwords[i] & 31) == 7 ? reg : 0) + static_cast<uint32_t>(static_cast<int16_t>(imm));
        }
        EXPECT_EQ(reg, value) << HexText(value);
    }
}

// Parsing alone, without a mnemonic: the result is a zero-terminated list of operand codes and,
// separately, the values.
TEST(V830Assemble, OperandParsing) {
    InstructionState st;
    const AsmEvaluator eval = NumberEvaluator();
    // Punctuation takes a code but no value, so the seven codes go with only three values. The
    // space after the comma leaves no trace.
    ASSERT_TRUE(ParseOperands(st, "-4[sp], r10", eval));
    EXPECT_EQ(std::vector<uint8_t>(st.OperandCodes, st.OperandCodes + 7),
              (std::vector<uint8_t>{0x60, 0x51, 0x01, 0x52, 0x50, 0x01, 0}));
    EXPECT_EQ(st.OperandValues[0], -4);
    EXPECT_EQ(st.OperandValues[1], 3);
    EXPECT_EQ(st.OperandValues[2], 10);
    // Works on the codes ParseOperands has just left in the same state and stores the index of the
    // format they match, so the order of the two calls matters.
    ASSERT_TRUE(MatchOperandFormat(st));
    EXPECT_EQ(st.CurrentFormat, 9);

    // A code of 0 marks text that must be refused. Names that merely begin like a register, such
    // as r122 or r32, must not be cut down to a valid one.
    struct Reg {
        const char* text;
        uint8_t code;
        int32_t value;
    } regs[] = {
        {"adtre0", 0x42, 18}, {"adtre", 0x42, 25}, {"ADTRD3", 0x42, 23}, {"hccw", 0x42, 31},
        {"r31", 0x01, 31},    {"r3", 0x01, 3},     {"zero", 0x01, 0},    {"fp", 0x01, 29},
        {"cpr17", 0x43, 17},  {"#1F", 0x60, 31},   {"1F", 0x60, 31},     {"r3x", 0, 0},
        {"r122", 0, 0},       {"r32", 0, 0},       {"cpr", 0, 0},
    };
    for (const Reg& r : regs) {
        // A fresh state for each row keeps codes and values of the previous row from satisfying
        // the checks.
        InstructionState s;
        bool ok = ParseOperands(s, r.text, eval);
        EXPECT_EQ(ok, r.code != 0) << r.text;
        if (!ok) continue;
        EXPECT_EQ(s.OperandCodes[0], r.code) << r.text;
        // The terminator directly after the first code shows that the whole text was taken as one
        // operand.
        EXPECT_EQ(s.OperandCodes[1], 0) << r.text;
        EXPECT_EQ(s.OperandValues[0], r.value) << r.text;
    }
    // "r3x" is no register but may still be a name.
    InstructionState named;
    ASSERT_TRUE(ParseOperands(named, "r3x", WithLabels({{"r3x", 0x40}})));
    EXPECT_EQ(named.OperandCodes[0], 0x60);
    EXPECT_EQ(named.OperandValues[0], 0x40);

    // The position is both input and output, so it's set back to 0 before each call.
    size_t pos = 0;
    int number = -1;
    EXPECT_TRUE(ParseRegisterNumber("31", pos, number));
    EXPECT_EQ(number, 31);
    EXPECT_EQ(pos, 2u);
    pos = 0;
    // Digits are taken only while the number stays within 31. From "32" it takes the 3 and stops
    // at position 1, leaving the 2 to the caller; this is why success here doesn't yet mean a
    // valid register name.
    EXPECT_TRUE(ParseRegisterNumber("32", pos, number));
    EXPECT_EQ(number, 3);
    EXPECT_EQ(pos, 1u);
    pos = 0;
    EXPECT_FALSE(ParseRegisterNumber("x", pos, number));
}

// Lines that must be refused, most of them because a value does not fit
// its field and would otherwise turn into another instruction.
TEST(V830Assemble, RefusedLines) {
    // Branches reach from -256 to +254 bytes in even steps. From 0x1000 that makes 0x10FE the last
    // target ahead and 0x1100 the first one out of reach.
    const AsmEvaluator labels = WithLabels({{"ahead256", 0x1100}, {"ahead254", 0x10FE}, {"odd", 0x1003}});
    const char* refused[] = {
        "ADD 100,r1",              // 5-bit immediate only
        "CMP -17,r1",
        "BR ahead256",             // 256 bytes ahead
        "BR odd",                  // odd displacement
        "BR EFE",                  // 258 bytes back
        "JR 1001",
        "JR 3001000",              // beyond 32 MB
        "TRAP 20",                 // vectors 0..31
        "TRAP -1",
        "SHL 20,r1",
        "MOVEA 8000,r0,r1",        // signed 16 bits
        "ADDI -8001,r0,r1",
        "ORI 10000,r0,r1",         // unsigned 16 bits
        "ANDI -1,r0,r1",
        "XORI 10000,r0,r1",
        "MOVHI -1,r0,r1",
        "MULI -8001,r0,r1",        // a sign-extended halfword
        "MACI 10000,r0,r1",
        "LD.W 8000[r1],r2",
        "ST.H r2,-8001[r1]",
        "VSHL.H 20,cpr1,cpr2",     // the count would overwrite the sub-opcode
        "LDCP.W 200[r1],cpr2",     // 10-bit displacement
        "LDCP.W FDFF[r1],cpr2",
        "DCWB 10000[r1]",
        "SMACIR.H 10000,cpr1,cpr2",
        "SMACIR.H 5,cpr1,cpr0",    // would list as SCH0BSD
        "ABDLD [r1],[r2]",         // the A mark belongs to branches
        "MOV r1,r2,r3",            // no such form
        "MOV r1,",
        "FOO r1,r2",
        "MOV r1,r2 extra",
        "MOV r1,r2,r3,r4,r5",
        "JMP r1",
        "LDSR psw,r1",
        "",
    };
    // A refusal must also carry a message. If a line is wrongly accepted, the failure shows the
    // words it turned into.
    for (const char* line : refused) {
        AsmResult r = AssembleInstruction(line, 0x1000, labels);
        EXPECT_FALSE(r.ok) << line << " -> " << Words(r.halfwords);
        EXPECT_FALSE(r.error.empty()) << line;
    }
    // The nearest accepted neighbours of refused lines, so that a range check which became too
    // strict fails as well. BR F00 is exactly 256 bytes back, and SMACIR.H with cpr4 has no
    // bit-string instruction in its way, unlike cpr1.
    EXPECT_TRUE(AssembleInstruction("BR ahead254", 0x1000, labels).ok);
    EXPECT_TRUE(AssembleInstruction("BR F00", 0x1000, labels).ok);
    EXPECT_TRUE(AssembleInstruction("TRAP 1F", 0x1000, labels).ok);
    EXPECT_TRUE(AssembleInstruction("ADDI -8000,r0,r1", 0x1000, labels).ok);
    EXPECT_TRUE(AssembleInstruction("MOVHI FFFF,r0,r1", 0x1000, labels).ok);
    EXPECT_TRUE(AssembleInstruction("SMACIR.H 5,cpr4,cpr0", 0x1000, labels).ok);

    // The state-level entry leaves the error flag set.
    InstructionState st;
    st.AsmAddress = 0x1000;
    EXPECT_FALSE(AssembleLine(st, "TRAP 20", labels));
    EXPECT_EQ(st.ErrorFlag, 1);
    // The same state is used again after the failure: a good line has to clear the flag, not just
    // leave it alone.
    EXPECT_TRUE(AssembleLine(st, "TRAP 2", labels));
    EXPECT_EQ(st.ErrorFlag, 0);
    EXPECT_EQ(st.FirstHalfword, 0x6002);
    EXPECT_EQ(st.HalfwordCount(), 1);
}

// A prefix overrides the radix passed in: $ and 0x are hexadecimal, @ binary, a backslash octal
// and a leading underscore decimal. Inside a number the underscore only separates digits, so 1_000
// in radix 16 is 0x1000. Sums are allowed, but a trailing operator or leftover character refuses
// the whole text.
TEST(V830Assemble, Numbers) {
    struct Case {
        const char* text;
        int radix;
        bool ok;
        int32_t value;
    } cases[] = {
        {"10", 16, true, 16},   {"10", 10, true, 10},     {"$10", 10, true, 16}, {"@101", 16, true, 5},
        {"\\17", 16, true, 15}, {"_12", 16, true, 12},    {"0x1F", 10, true, 31}, {"-4", 16, true, -4},
        {"ff", 16, true, 255},  {"1_000", 16, true, 0x1000}, {"10+4-1", 16, true, 0x13},
        {"g", 16, false, 0},    {"", 16, false, 0},       {"4+", 16, false, 0},  {"12x", 16, false, 0},
    };
    for (const Case& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(ParseAsmNumber(c.text, c.radix, value), c.ok) << c.text;
        // Nothing is asked of the value after a refusal, so callers can't count on it then.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace orv
