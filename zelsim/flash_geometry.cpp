#include "flash_geometry.h"

#include <unistd.h>

#include <algorithm>

#include "target/flashdev/device_file.h"
#include "target/flashdev/flash_device.h"
#include "target/flashdev/sector_map.h"

namespace zelsim {

namespace {

FlashDeviceLayout LayoutOf(const std::string& name, const orv::FlashDevice& d) {
    FlashDeviceLayout out;
    out.name = name;
    out.type = d.Type;
    out.largest = d.Largest;
    out.complete_counts = d.CompleteCounts != 0;
    for (int i = 0; i < orv::kMaxSectorRuns && d.Runs[i].Size != 0; ++i)
        out.runs.push_back({d.Runs[i].Size, d.Runs[i].Count});
    return out;
}

// The folder of the running program, as the debugger finds its device files.
std::string ProgramFolder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string p(path, static_cast<size_t>(n));
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

}  // namespace

bool FindFlashDevice(const std::string& name, FlashDeviceLayout& out) {
    orv::FlashDevice d;
    if (orv::FindBuiltinFlashDevice(name, d) == 0 ||
        orv::FindFlashDeviceInFolder(orv::FlashDeviceFolder(ProgramFolder()), name, d) == 0) {
        out = LayoutOf(name, d);
        return true;
    }
    return false;
}

uint32_t DevicesSideBySide(uint32_t bus_width, uint32_t chip_width) {
    return orv::DevicesSideBySide(bus_width, chip_width);
}

std::vector<SectorRun> ExpandFlashLayout(const FlashDeviceLayout& device, uint32_t area_size,
                                         uint32_t bus_width, uint32_t chip_width) {
    const uint32_t dev = DevicesSideBySide(bus_width, chip_width);
    orv::FlashSectorMap map;
    for (size_t i = 0; i < device.runs.size() && i < static_cast<size_t>(orv::kMaxSectorRuns); ++i)
        map.Runs[i] = orv::SectorRun{device.runs[i].size, device.runs[i].count};
    if (device.complete_counts) orv::CompleteOpenRun(map, area_size, dev);

    // Make the sectors cover the area exactly.
    std::vector<SectorRun> out;
    uint64_t covered = 0;
    for (int i = 0; i < orv::kMaxSectorRuns && map.Runs[i].Size != 0; ++i) {
        const uint64_t size = static_cast<uint64_t>(map.Runs[i].Size) * dev;
        for (uint32_t k = 0; k < map.Runs[i].Count && covered < area_size; ++k) {
            const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(size, area_size - covered));
            if (!out.empty() && out.back().size == piece)
                ++out.back().count;
            else
                out.push_back({piece, 1});
            covered += piece;
        }
    }
    if (covered < area_size) out.push_back({static_cast<uint32_t>(area_size - covered), 1});
    return out;
}

}  // namespace zelsim
