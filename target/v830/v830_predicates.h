// Questions about single V830 instructions that the debugger asks while it
// reads code rather than lists it: how long an instruction is, whether it
// calls, and which prologue instructions allocate the frame, set up the
// frame pointer or save registers. The stack walk reads prologues with
// these and the step-over looks for calls with them.
//
// Every function takes the instruction's halfwords as read from target
// memory (first halfword first); none reads memory itself.
#pragma once

#include <cstdint>

namespace orv {

// Registers the calling conventions give a role.
inline constexpr unsigned kRegR0 = 0;
inline constexpr unsigned kRegR1 = 1;
inline constexpr unsigned kRegSp = 3;
inline constexpr unsigned kRegLp = 31;

// Bytes of the instruction: 4 for a 32-bit one, else 2. The second halfword
// matters for the one group whose members differ in length (the vector
// instructions and BRKPNT share their first halfword).
unsigned InstructionLength(uint16_t first, uint16_t second);

// JAL disp26, the call compilers emit: it leaves the return address (the
// next instruction) in lp.
bool IsCall(uint16_t first);

// BR disp9, the unconditional short branch, and its signed displacement.
bool IsBranchAlways(uint16_t first);
int32_t BranchDisplacement(uint16_t first);

// JR disp26, the unconditional long jump, and its signed displacement.
bool IsJump(uint16_t first);
int32_t JumpDisplacement(uint16_t first, uint16_t second);

// A prologue's frame allocation on sp: "ADDI imm16,sp,sp" or "ADD imm5,sp".
bool IsStackAllocation(uint16_t first);
// The signed amount such an instruction adds to sp (negative to allocate).
int32_t StackAllocationAmount(uint16_t first, uint16_t second);

// The large allocation some tool chains emit in two instructions:
// "MOVEA imm16,r0,r1" (r1 = the frame size, imm16 unsigned here), then
// "SUB r1,sp".
bool IsFrameSizeLoad(uint16_t first);
bool IsFrameSizeSubtract(uint16_t first);

// The frame-pointer set-up from sp into reg: "ADDI imm16,sp,reg" or
// "MOV sp,reg".
bool IsFrameSetup(uint16_t first, unsigned reg);

// A register save into the frame: "ST.W reg,disp16[sp]" (the displacement
// is the second halfword), and the register it saves.
bool IsStoreToSp(uint16_t first);
unsigned StoredRegister(uint16_t first);

}  // namespace orv
