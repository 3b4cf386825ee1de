// The call-stack walk: callers found by reading each function's prologue
// (stack allocation, saves of lp and of the frame-pointer register). Only
// in a tool-chain mode chosen with -X; mode 16 walks nothing.
#pragma once

#include <cstdint>

#include "target/stack/stack_state.h"

namespace orv {

// Step modes.
inline constexpr int kUnwindSilent = 2;
inline constexpr int kUnwindLine = 4;
inline constexpr int kUnwindLocals = 5;
inline constexpr int kUnwindWithPosition = 0x1000;

void SnapshotFrameRegisters();
// Where the frame being walked is looked up: the PC of the stopped frame,
// and in a caller the byte before the return address, inside the call.
uint32_t FrameLookupAddress();
// Sets FunctionStart, FrameDescriptor (and the function's scope); 0 when
// no function contains the address.
int FindFunctionAt(uint32_t address);
// One frame outward. 0 when no function contains WalkPc; else ParamCount
// + 1 in the silent modes, 1 in the line mode.
int StackUnwindStep(int mode);
// From the current registers, one silent step: ParamCount + 1 or 0.
int UnwindCurrentFrame();
uint32_t UnwoundReturnAddress();
// The stop report's unwind line: a line feed, two blanks and the stopped
// frame as the call chain shows it. False (nothing printed) when no
// function contains the PC or no walk is possible.
bool PrintStopUnwindLine();
// Word n above the unwound stack pointer.
uint32_t FrameArgument(int n);
// The innermost scope of the function at the code address in its frame
// on the stack (FrameBase set, the registers the frames in between saved
// recorded); 0 when it is not on the stack or no walk is possible.
uint32_t LocalsFrameBase(uint32_t address);
// The call chain: number of lines; line n (empty beyond the count).
int CallChainBuild();
void CallChainLine(char* buffer, int n);
// Line n of the stack window (at least 64 + ScreenColumns bytes).
void StackWindowLine(char* buffer, int n);
// Mode 1: the module around the PC; mode 2: the function around it.
// result = {start, size}; the name is left in StackWalk().BoundsName.
int FunctionBoundsAtPc(int mode, uint32_t result[2]);
// Blanks up to the screen width.
void PadLine();
// The K command.
void StackCommand();
// Connects the walk to the symbol store (innermost block of a caller's
// function with its frame base) and to the evaluator (registers of the
// selected frame). Hosts call it once at start-up.
void InstallStackWalkHooks();
// True when a walk is possible: a tool-chain mode other than 16.
bool StackWalkAvailable();
// Argument word n of the current frame (?0..?9); false when the walk is not
// available or the frame has no such argument.
bool CurrentFrameArgument(int n, uint32_t& value);

}  // namespace orv
