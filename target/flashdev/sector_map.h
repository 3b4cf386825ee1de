// The sectors of one flash area: the device's runs with the open run
// completed from the area size. Sector sizes are kept per device; in the
// address space they are multiplied by the number of devices side by side.
#pragma once

#include <cstdint>

#include "target/flashdev/flash_device.h"

namespace orv {

struct FlashSectorMap {
    int32_t WholeChipErase = 0;  // 1: the device is erased whole (device type 0)
    SectorRunList Runs{};
};

// Devices side by side on the bus: 4 for 8-bit chips on a 32-bit bus, 2 for
// 16-bit chips on a 32-bit bus or 8-bit chips on a 16-bit bus, else 1.
uint32_t DevicesSideBySide(uint32_t busWidth, uint32_t chipWidth);

// The device's runs, with the whole-chip flag of its type.
FlashSectorMap SectorMapOf(const FlashDevice& device);

// Gives the open run (count 0) the count that fills an area of areaSize
// bytes: the area less the bytes of the other runs, in sectors of the open
// run, rounded up. For the built-in layouts this is the run of 64 KB blocks
// beside the 64 KB of small boot sectors. Nothing to do without an open run.
void CompleteOpenRun(FlashSectorMap& map, uint64_t areaSize, uint32_t devices);

// Ends the map at the area's end. False when the area is not a whole number
// of the map's sectors (its end falls inside a sector, or the sectors end
// before it) or when it holds more sectors than a sector-state array.
bool FitSectorMapToArea(FlashSectorMap& map, uint64_t areaSize, uint32_t devices);

// The sectors of an area of areaSize bytes that holds device, devices side
// by side: its runs, the open run completed when the device asks for it,
// ended at the area's end. The debugger's sector buffer and the simulated
// board both take an area's sectors from here, so that one device name
// means the same sectors on both sides of the probe. False when the area is
// not a whole number of the device's sectors.
bool AreaSectorMap(const FlashDevice& device, uint64_t areaSize, uint32_t devices, FlashSectorMap& map);

// One sector in the address space: its number from the area's start, its
// offset from the area's start and its size.
struct SectorSpan {
    uint32_t Index = 0;
    uint32_t Offset = 0;
    uint32_t Size = 0;
};

// The sector holding an offset from the area's start; false past the map.
bool SectorAtOffset(const FlashSectorMap& map, uint32_t devices, uint64_t offset, SectorSpan& span);
// Sector number index; false past the map.
bool SectorByIndex(const FlashSectorMap& map, uint32_t devices, uint32_t index, SectorSpan& span);
// The map's sectors and bytes in the address space.
uint32_t SectorCountOf(const FlashSectorMap& map);
uint64_t SectorBytesOf(const FlashSectorMap& map, uint32_t devices);

}  // namespace orv
