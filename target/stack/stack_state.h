// State of the call-stack walk: the frame being walked, the function found
// for it, the registers as the selected caller frame sees them, and the
// lines of the call chain.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

inline constexpr int kCallChainLines = 160;
inline constexpr int kCallChainUsed = 159;
inline constexpr int kCallChainLineSize = 200;
// Frames the walk for a caller's locals goes through.
inline constexpr int kLocalsFrameLimit = 100;
// Stack words scanned for something that looks like a return address.
inline constexpr int kReturnScanWords = 32;

struct StackWalkState {
    uint32_t WalkPc = 0;
    uint32_t WalkSp = 0;
    uint32_t WalkFp = 0;
    uint32_t WalkFrameBase = 0;
    uint16_t WalkSaveOffset = 4;
    uint16_t WalkStop = 0;
    // WalkPc is a return address (every frame after the stopped one): the
    // frame's function and line are those of the call just before it.
    bool WalkPcIsReturn = false;

    uint32_t FunctionStart = 0;
    uint32_t FrameDescriptor = 0;   // TypeIndex of the function, 0 none
    uint32_t FunctionBlock = 0;     // 1-based function scope, 0 none
    std::string FunctionName;       // as stored (for the main check)
    std::string FrameSymbolText;    // the formatted symbol of the last step

    std::array<uint32_t, 32> FrameRegisters{};
    std::array<uint32_t, 32> FrameRegisterSlots{};
    bool FrameSelected = false;     // a caller frame's registers are in use

    std::vector<std::string> CallChainBuffer;  // at most 159 lines of 200 bytes
    uint16_t StackViewOptions = 3;  // bit 0 symbol, bit 1 address
    uint16_t BacktraceViewOptions = 3;  // the Back-trace window: bit 0 source position, bit 1 address
    std::string BoundsName;         // file or function name of FunctionBoundsAtPc
};

StackWalkState& StackWalk();

}  // namespace orv
