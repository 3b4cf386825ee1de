// State of target memory access and of the memory commands: the memory map,
// the map status, the read cache of a running target, the verify setting,
// and what the dump and enter commands keep between commands.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orv {

inline constexpr int kMapRanges = 20;
inline constexpr int kMapWords = kMapRanges * 2;
inline constexpr uint32_t kReadCacheInvalid = 0xFFFFFFFFu;
inline constexpr int kReadCacheSize = 16;
inline constexpr uint32_t kLiveReadSize = 1024;
inline constexpr uint16_t kMapStatusOutside = 3;
inline constexpr uint16_t kRouteFlash = 16;
inline constexpr int kValueListMax = 16;

// Radix codes of a dump.
inline constexpr uint16_t kDumpHex = 0;
inline constexpr uint16_t kDumpDecimal = 3;
inline constexpr uint16_t kDumpOctal = 6;

// What the last dump needs to go on when the command window scrolls past
// its end.
struct DumpContinuationState {
    bool Valid = false;
    uint32_t NextAddress = 0;
    uint16_t Radix = kDumpHex;
    uint16_t Unit = 1;          // bytes per item (8 for L)
    uint16_t Count = 16;        // items per line
    uint8_t OutputOn = 1;
    uint16_t SizeLetter = 'B';  // B W D S L A
};

// The values typed behind E, F and S: numbers, floats or a quoted string.
struct ValueList {
    int Count = 0;
    std::array<uint32_t, kValueListMax * 2> Words{};  // L values take two words
    std::array<double, kValueListMax> Floats{};
};

// Run control as target memory needs it: whether the target runs, and the
// pause and resume around an access of a running target. The composition
// root points them at run control; tests may put scripted ones in place.
struct RunControlAccess {
    bool (*running)() = [] { return false; };
    void (*pause)() = [] {};
    void (*resume)() = [] {};
};

struct MemoryState {
    // Pairs {start, end}, both inclusive; the list ends at the first 0,0.
    std::array<uint32_t, kMapWords> MemoryMap{0, 0xFFFFFFFFu};
    uint16_t MapWordCount = 0;          // words filled by MAP lines
    uint16_t MapStatus = 0;             // 3: the last access fell outside the map
    std::array<uint8_t, kReadCacheSize> ReadCache{};
    uint32_t ReadCacheBase = kReadCacheInvalid;
    uint32_t LiveReadBase = 0;
    uint16_t VerifySetting = 1;
    uint16_t RouteCode = 0;             // 16 when the last access went to the flash buffer
    // 0: little-endian target (this one); ports are swapped only when set.
    uint16_t TargetBigEndian = 0;

    RunControlAccess RunControl;

    // Memory commands.
    DumpContinuationState DumpContinuation;
    uint16_t DumpRadix = kDumpHex;      // kept for the next dump
    uint32_t EnterNextAddress = 0;
    ValueList Values;
};

MemoryState& Memory();

}  // namespace orv
