// Flash devices: how a device is divided into sectors. The layouts come from
// a built-in table of common devices or from device files ("*.FDT").
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orv {

inline constexpr int kMaxSectorRuns = 128;
// The counts of one device may total at most this many sectors, which is
// also the size of a flash area's sector-state array.
inline constexpr uint32_t kMaxDeviceSectors = 32768;
// A device's largest sector is never reported below this.
inline constexpr uint32_t kMinLargestSector = 4096;

// A run of equal sectors. A size of 0 ends a list of runs; a count of 0 is
// the open run whose count follows from the size of the area.
struct SectorRun {
    uint32_t Size = 0;
    uint32_t Count = 0;
};

// The runs from the lowest address, ended by a run of size 0.
using SectorRunList = std::array<SectorRun, kMaxSectorRuns + 1>;

struct FlashDevice {
    uint32_t Type = 0;                       // ATYPE, passed to the probe as it is
    uint32_t Largest = kMinLargestSector;    // largest sector in bytes
    uint32_t CompleteCounts = 0;             // 1: the open run is completed from the area size
    SectorRunList Runs{};
};

// 0 found, 1 not found.
int FindBuiltinFlashDevice(std::string_view name, FlashDevice& device);

// Number of runs before the end run.
int SectorRunCount(const SectorRunList& runs);

}  // namespace orv
