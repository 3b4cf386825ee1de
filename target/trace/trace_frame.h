// One bus frame of the probe's trace memory: the 80-byte record the probe
// writes, its host form, and the status mnemonics the list form shows.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

inline constexpr int kTraceRecordSize = 80;
inline constexpr int kTraceRawBytes = 16;
inline constexpr uint64_t kTraceNoTime = 0xFFFFFFFFFFull;  // all 40 bits set

// Record statuses the list form treats apart.
inline constexpr uint32_t kTraceStatusRead1 = 1;
inline constexpr uint32_t kTraceStatusWrite1 = 9;
inline constexpr uint32_t kTraceStatusRead2 = 15;
inline constexpr uint32_t kTraceStatusWrite2 = 16;
inline constexpr uint32_t kTraceStatusSequential = 17;
inline constexpr uint32_t kTraceStatusLast = 21;

// Flag bit of the frame marked "*" (the trigger frame); access bit of I/O space.
inline constexpr uint32_t kTraceFlagMarked = 0x0004;
inline constexpr uint32_t kTraceAccessIo = 0x0100;

struct TraceFrame {
    uint32_t status = 0;
    int32_t frame = 0;
    uint32_t address = 0;
    uint32_t addressKind = 0;  // 1 8-bit, 2/5 16-bit, 3 24-bit, 4/6 32-bit (4 and 6 fetch), else none
    uint32_t data = 0;
    uint32_t dataKind = 0;     // list form: 1 byte, 2 halfword, 3 word; dump form: valid nibbles
    uint32_t access = 0;       // bits 0-3 size (0 8, 1 16, 2 32 bits), bit 8 I/O space
    uint32_t flags = 0;
    uint32_t inputs = 0;       // the four external probe inputs
    int32_t sameCount = 0;     // further records of this frame; -1 marks a gap
    std::array<uint8_t, kTraceRawBytes> raw{};
    uint32_t data2 = 0;
    uint16_t spare = 0;
    uint32_t timeLow = 0;
    uint32_t timeHigh = 0;

    uint64_t Time() const { return (static_cast<uint64_t>(timeHigh & 0xFF) << 32) | timeLow; }
    bool IsDataAccess() const;
    bool IsFetch() const { return addressKind == 4 || addressKind == 6; }
};

// The host form of a record.
TraceFrame TraceFrameFromRecord(const uint8_t* record);

// The status as the list form shows it: seven characters, blanks for the
// sequential status, "----" and four blanks for codes without a name.
const char* TraceStatusText(uint32_t status);

}  // namespace orv
