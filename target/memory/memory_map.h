// The memory map: the address ranges the debugger may access.
#pragma once

#include <cstdint>
#include <optional>

namespace orv {

struct MapRange {
    uint32_t start = 0;
    uint32_t end = 0;
};

// One range over the whole 4 GB, no MAP words counted.
void ResetMemoryMap();

// 0 when outside every range (MapStatus becomes 3), else 1 + twice the
// index of the range holding the address; 1 for an empty map.
int IsMapped(uint32_t address);

// The range holding the address, or none. All ones asks for the first
// range; an empty map first gets the range 0 to 0xFFFFFFFF.
std::optional<MapRange> FindMappedRange(uint32_t address);

// 1 for addresses up to 0xFFFFF.
int IsLowAddress(uint32_t address);

// A MAP line's range: false when 20 ranges are already counted; an end
// marker follows unless the map is (almost) full.
bool AppendMapRange(uint32_t start, uint32_t end);

}  // namespace orv
