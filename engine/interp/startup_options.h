// The engine's start-up options: a dash and a letter or word with the value
// written directly behind, parsed from the text the host collected.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orv {

// The -B/-G value used without the option: a budget of 64 host blocks of
// 1 MB, enough for a program of several thousand functions and structures.
// Blocks are taken only as the store fills, so an unused budget costs
// nothing.
inline constexpr uint32_t kDefaultSizeOption = 64 * 64000;

// What the start-up options set, read by every module they steer. The option
// text arrives in Input().SharedTextBuffer; the key file options write
// Input().KeyRecordFile, KeyPlaybackFile and KeyFileName instead.
struct StartupOptions {
    std::string ScratchBuffer;        // the copy of the option text the parser scans
    uint32_t SizeFactor = kDefaultSizeOption;  // -B/-G first value; after parsing the symbol store's block count
    uint32_t MacroAreaSize = 2048;    // -B/-G second value, in units of 16 bytes
    uint16_t ToolChainMode = 16;      // -X: 16 none, 1 C, 3 N, 4 G and GX, 5 CW
    uint16_t FramePointerRegister = 0;  // -X...R<n>; 3 (sp) stands for r29 in prologues
    // The frame set-up halfwords of that register: ADDI imm16,sp,r and MOV sp,r.
    std::array<uint16_t, 2> FrameRegisterOption{0, 0};
    uint16_t KeepSourceDirs = 0;      // -XGX: source names keep their directories
    uint16_t TabSize = 8;             // -TAB
    uint32_t ProbeInterface = 0;      // -ZEL
    uint16_t JapaneseText = 1;        // -J
    uint16_t StartupOptionQ = 0;      // -Q
    bool HasSourcePathOverride = false;  // -SD given: it stands for VQSRC
    std::string SourcePathOverride;
    std::string ProgramFileName;      // a file name without '-': loaded at start-up
    uint16_t LoadWithoutAsking = 0;   // that load needs no question
    std::string DefaultSourceExtension = ".C";  // -E
    std::string FailedOptionText;     // text of the option that failed ("" none)
};

StartupOptions& Options();

// Parses Options().ScratchBuffer into the settings. Gives true when every
// option was understood; on a failing option parsing stops there and
// Options().FailedOptionText holds the text from its '-' to the end.
bool ParseStartupOptions();

// The text of the error box for a failing option.
std::string FailedOptionBoxText();

}  // namespace orv
