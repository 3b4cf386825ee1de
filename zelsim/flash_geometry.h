// The sectors of the simulated board's flash areas.
//
// The flash area table the debugger sends holds no sector layout, so the
// board names each area's device the way the configuration file does: a
// built-in device (BOTTOM, TOP, I32_NO ...) or a device of the device files
// in the folder "FROM" beside the program's folder, both looked up in the
// debugger's own device library, or a list of sectors of its own.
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
    bool complete_counts = false;  // the open run is completed from the area size
    std::vector<SectorRun> runs;   // per device, from the lowest address
};

// Looks a device up by name (any case): the built-in devices, then the
// device files of the program's device folder.
bool FindFlashDevice(const std::string& name, FlashDeviceLayout& out);

// Devices side by side on the bus: bus width / chip width (1, 2 or 4).
uint32_t DevicesSideBySide(uint32_t bus_width, uint32_t chip_width);

// The sectors of an area in the address space (sizes scaled by the devices
// side by side), taken from the debugger's own derivation of an area's
// sectors, so that a device name means the same sectors to the board as to
// the debugger. False (no sectors) when the area is not a whole number of
// the device's sectors: such a device cannot be that area's.
bool ExpandFlashLayout(const FlashDeviceLayout& device, uint32_t area_size, uint32_t bus_width,
                       uint32_t chip_width, std::vector<SectorRun>& sectors);

}  // namespace zelsim
