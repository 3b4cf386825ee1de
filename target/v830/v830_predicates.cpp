#include "target/v830/v830_predicates.h"

#include "target/v830/hex_text.h"
#include "target/v830/v830_disasm.h"

namespace orv {

namespace {

// The 6-bit major opcodes (bits 15-10 of the first halfword) asked about.
constexpr unsigned kOpMov = 0x00;      // format I: MOV reg1,reg2
constexpr unsigned kOpSub = 0x02;      // format I: SUB reg1,reg2
constexpr unsigned kOpAddImm5 = 0x11;  // format II: ADD imm5,reg2
constexpr unsigned kOpMovea = 0x28;    // format V: MOVEA imm16,reg1,reg2
constexpr unsigned kOpAddi = 0x29;     // format V: ADDI imm16,reg1,reg2
constexpr unsigned kOpJr = 0x2A;       // format IV
constexpr unsigned kOpJal = 0x2B;      // format IV
constexpr unsigned kOpStoreWord = 0x37;  // format VI: ST.W reg2,disp16[reg1]

// Format III: 100 cccc disp9; condition 0101 is "always".
constexpr uint16_t kBcondMask = 0xFE00;
constexpr uint16_t kBranchAlways = 0x8A00;

unsigned Opcode(uint16_t h) { return h >> 10; }
unsigned Reg1(uint16_t h) { return h & 31u; }
unsigned Reg2(uint16_t h) { return (h >> 5) & 31u; }

int32_t SignExtend(uint32_t value, int bits) {
    const uint32_t sign = 1u << (bits - 1);
    value &= (sign << 1) - 1;
    return static_cast<int32_t>(value ^ sign) - static_cast<int32_t>(sign);
}

}  // namespace

unsigned InstructionLength(uint16_t first, uint16_t second) {
    InstructionState st;
    st.FirstHalfword = first;
    st.SecondHalfword = second;
    DecodeInstruction(st);
    return st.SubOpcodeIndex != 0 ? 4 : 2;
}

bool IsCall(uint16_t first) { return Opcode(first) == kOpJal; }

bool IsBranchAlways(uint16_t first) { return (first & kBcondMask) == kBranchAlways; }

int32_t BranchDisplacement(uint16_t first) { return SignExtend(first, 9); }

bool IsJump(uint16_t first) { return Opcode(first) == kOpJr; }

int32_t JumpDisplacement(uint16_t first, uint16_t second) {
    return SignExtend((static_cast<uint32_t>(first & 0x3FF) << 16) | second, 26);
}

bool IsStackAllocation(uint16_t first) {
    if (Opcode(first) == kOpAddImm5) return Reg2(first) == kRegSp;
    return Opcode(first) == kOpAddi && Reg1(first) == kRegSp && Reg2(first) == kRegSp;
}

int32_t StackAllocationAmount(uint16_t first, uint16_t second) {
    if (Opcode(first) == kOpAddImm5) return SignExtend5(first);
    return static_cast<int16_t>(second);
}

bool IsFrameSizeLoad(uint16_t first) {
    return Opcode(first) == kOpMovea && Reg1(first) == kRegR0 && Reg2(first) == kRegR1;
}

bool IsFrameSizeSubtract(uint16_t first) {
    return Opcode(first) == kOpSub && Reg1(first) == kRegR1 && Reg2(first) == kRegSp;
}

bool IsFrameSetup(uint16_t first, unsigned reg) {
    const unsigned op = Opcode(first);
    return (op == kOpAddi || op == kOpMov) && Reg1(first) == kRegSp && Reg2(first) == reg;
}

bool IsStoreToSp(uint16_t first) { return Opcode(first) == kOpStoreWord && Reg1(first) == kRegSp; }

unsigned StoredRegister(uint16_t first) { return Reg2(first); }

}  // namespace orv
