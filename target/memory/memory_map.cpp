/*
 * Keeps the address ranges the debugger may access and tells which one holds an address. The
 * ranges are inclusive pairs in the shared MemoryState, closed by a 0,0 pair unless the list is
 * full, and the first match in list order wins. Appending goes on at MapWordCount, so a new set of
 * ranges needs ResetMemoryMap first.
 */
#include "target/memory/memory_map.h"

#include "engine/session_state.h"
#include "target/memory/memory_state.h"

namespace orv {

MemoryState& Memory() { return S().memory; }

namespace {

// Index of the range holding the address, -1 outside; the whole space when
// the map starts with its end marker.
int RangeIndex(uint32_t address) {
    const auto& map = Memory().MemoryMap;
    for (int i = 0; i < kMapRanges; ++i) {
        const uint32_t start = map[2 * i];
        const uint32_t end = map[2 * i + 1];
        if (start == 0 && end == 0) return i == 0 ? 0 : -1;
        if (start <= address && address <= end) return i;
    }
    return -1;
}

}  // namespace

void ResetMemoryMap() {
    MemoryState& m = Memory();
    m.MemoryMap.fill(0);
    m.MemoryMap[1] = 0xFFFFFFFFu;
    // With the count at 0, the first AppendMapRange overwrites the whole-space range instead of
    // adding to it.
    m.MapWordCount = 0;
}

int IsMapped(uint32_t address) {
    const int index = RangeIndex(address);
    if (index < 0) {
        // A hit leaves MapStatus alone, so an earlier miss stays noted.
        Memory().MapStatus = kMapStatusOutside;
        return 0;
    }
    return 1 + 2 * index;
}

std::optional<MapRange> FindMappedRange(uint32_t address) {
    auto& map = Memory().MemoryMap;
    if (map[0] == 0 && map[1] == 0) map[1] = 0xFFFFFFFFu;
    if (address == 0xFFFFFFFFu) return MapRange{map[0], map[1]};
    const int index = RangeIndex(address);
    if (index < 0) return std::nullopt;
    return MapRange{map[2 * index], map[2 * index + 1]};
}

int IsLowAddress(uint32_t address) { return address <= 0xFFFFFu ? 1 : 0; }

bool AppendMapRange(uint32_t start, uint32_t end) {
    MemoryState& m = Memory();
    if (m.MapWordCount >= kMapWords) return false;
    m.MemoryMap[m.MapWordCount] = start;
    m.MemoryMap[m.MapWordCount + 1] = end;
    m.MapWordCount += 2;
    // After the 20th range the count is 40 and no marker fits; RangeIndex then stops at
    // kMapRanges.
    if (m.MapWordCount < kMapWords - 1) {
        m.MemoryMap[m.MapWordCount] = 0;
        m.MemoryMap[m.MapWordCount + 1] = 0;
    }
    return true;
}

}  // namespace orv
