#include "flash_geometry.h"

#include <unistd.h>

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

bool ExpandFlashLayout(const FlashDeviceLayout& device, uint32_t area_size, uint32_t bus_width,
                       uint32_t chip_width, std::vector<SectorRun>& sectors) {
    sectors.clear();
    orv::FlashDevice d;
    d.Type = device.type;
    d.Largest = device.largest;
    d.CompleteCounts = device.complete_counts ? 1 : 0;
    if (device.runs.size() > static_cast<size_t>(orv::kMaxSectorRuns)) return false;
    for (size_t i = 0; i < device.runs.size(); ++i) d.Runs[i] = orv::SectorRun{device.runs[i].size, device.runs[i].count};
    const uint32_t dev = DevicesSideBySide(bus_width, chip_width);
    orv::FlashSectorMap map;
    if (!orv::AreaSectorMap(d, area_size, dev, map)) return false;
    for (int i = 0; i < orv::kMaxSectorRuns && map.Runs[i].Size != 0; ++i)
        if (map.Runs[i].Count != 0) sectors.push_back({map.Runs[i].Size * dev, map.Runs[i].Count});
    return true;
}

}  // namespace zelsim
