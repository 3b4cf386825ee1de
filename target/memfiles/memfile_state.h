// State of the memory-file commands RD and WR: the open file and its
// character buffer, and the console percentage of the transfer.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

inline constexpr int kScratchBufferSize = 4096;

struct MemFileState {
    int Handle = -1;
    std::array<uint8_t, kScratchBufferSize> ScratchBuffer{};
    int Buffered = 0;          // characters in the buffer
    int ReadPosition = 0;      // next character to read
    uint32_t FilePosition = 0; // characters taken from the file so far
    uint32_t FileSize = 0;

    // Console percentage: the last value shown (-1 none yet).
    int LastPercent = -1;
    uint32_t PercentCalls = 0;
};

MemFileState& MemFiles();

}  // namespace orv
