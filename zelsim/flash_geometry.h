// Sector layouts of the flash devices the simulated board can carry.
//
// The flash area table the debugger sends holds no sector layout, so the
// board names each area's device the way the configuration file does
// (BOTTOM, TOP, I32_NO ...) or lists its sectors; this table expands the
// name into the sectors of the area in the address space.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelsim {

struct SectorRun {
    uint32_t size = 0;   // bytes per sector
    uint32_t count = 0;  // 0 in a device layout: the open run, sized from the area
};

struct FlashDeviceLayout {
    std::string name;
    uint32_t type = 0;
    uint32_t largest = 0;
    std::vector<SectorRun> runs;  // per device, from the lowest address
};

// Looks a built-in device up by name (case-insensitive).
bool FindFlashDevice(const std::string& name, FlashDeviceLayout& out);

// Devices side by side on the bus: bus width / chip width (1, 2 or 4).
uint32_t DevicesSideBySide(uint32_t bus_width, uint32_t chip_width);

// The sectors of an area in the address space: sizes scaled by the devices
// side by side, the open run completed from the area size, and the last
// sector clipped (or a remainder sector added) so that the sectors cover the
// area exactly.
std::vector<SectorRun> ExpandFlashLayout(const FlashDeviceLayout& device, uint32_t area_size,
                                         uint32_t bus_width, uint32_t chip_width);

}  // namespace zelsim
