// State of the memory-file commands RD and WR: the open file and its
// character buffer.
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
};

MemFileState& MemFiles();

}  // namespace orv
