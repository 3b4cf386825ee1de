#include "flash_geometry.h"

#include <cctype>

namespace zelsim {

namespace {

constexpr uint32_t k64K = 0x10000;

struct BuiltinDevice {
    const char* name;
    uint32_t type;
    uint32_t largest;
    std::vector<SectorRun> runs;
};

const std::vector<BuiltinDevice>& BuiltinDevices() {
    static const std::vector<BuiltinDevice> devices = {
        {"BOTTOM", 0, k64K, {{0x4000, 1}, {0x2000, 2}, {0x8000, 1}, {k64K, 0}}},
        {"TOP", 0, k64K, {{k64K, 0}, {0x8000, 1}, {0x2000, 2}, {0x4000, 1}}},
        {"NO", 0, k64K, {{k64K, 0}}},
        {"I32_BOTTOM", 1, k64K, {{0x2000, 8}, {k64K, 0}}},
        {"I32_TOP", 1, k64K, {{k64K, 0}, {0x2000, 8}}},
        {"I32_NO", 1, k64K, {{k64K, 0}}},
        {"IW32_BOTTOM", 4097, k64K, {{0x2000, 8}, {k64K, 0}}},
        {"IW32_TOP", 4097, k64K, {{k64K, 0}, {0x2000, 8}}},
        {"IW32_NO", 4097, k64K, {{k64K, 0}}},
        {"I64_NO", 1, 0x20000, {{0x20000, 0}}},
        {"I128_NO", 1, 0x40000, {{0x40000, 0}}},
    };
    return devices;
}

std::string Upper(const std::string& s) {
    std::string u = s;
    for (auto& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

}  // namespace

bool FindFlashDevice(const std::string& name, FlashDeviceLayout& out) {
    std::string wanted = Upper(name);
    for (const auto& d : BuiltinDevices()) {
        if (wanted == d.name) {
            out.name = d.name;
            out.type = d.type;
            out.largest = d.largest;
            out.runs = d.runs;
            return true;
        }
    }
    return false;
}

uint32_t DevicesSideBySide(uint32_t bus_width, uint32_t chip_width) {
    if (bus_width == 4 && chip_width == 1) return 4;
    if ((bus_width == 4 && chip_width == 2) || (bus_width == 2 && chip_width == 1)) return 2;
    return 1;
}

std::vector<SectorRun> ExpandFlashLayout(const FlashDeviceLayout& device, uint32_t area_size,
                                         uint32_t bus_width, uint32_t chip_width) {
    const uint32_t dev = DevicesSideBySide(bus_width, chip_width);
    std::vector<SectorRun> runs;
    for (const auto& r : device.runs) runs.push_back({r.size * dev, r.count});

    // The open run takes what the fixed runs leave of the area: a one-run
    // layout counts its own sectors (a partial last one included), a boot-block
    // layout counts whole 64 KB blocks and leaves one for the small sectors.
    for (auto& r : runs) {
        if (r.count != 0) continue;
        if (runs.size() == 1) {
            uint32_t unit = r.size;
            r.count = area_size / unit + (area_size % unit ? 1 : 0);
        } else {
            uint32_t unit = k64K * dev;
            r.count = area_size % unit == 0 ? area_size / unit - 1 : area_size / unit;
        }
    }

    // Make the sectors cover the area exactly.
    std::vector<SectorRun> out;
    uint64_t covered = 0;
    for (const auto& r : runs) {
        for (uint32_t i = 0; i < r.count && covered < area_size; ++i) {
            uint32_t size = r.size;
            if (covered + size > area_size) size = static_cast<uint32_t>(area_size - covered);
            if (!out.empty() && out.back().size == size)
                ++out.back().count;
            else
                out.push_back({size, 1});
            covered += size;
        }
    }
    if (covered < area_size) out.push_back({static_cast<uint32_t>(area_size - covered), 1});
    return out;
}

}  // namespace zelsim
