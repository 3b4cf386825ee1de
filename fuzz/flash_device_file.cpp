// libFuzzer target for the flash device files ("*.FDT"): any bytes must be
// read through the file's small buffer exactly as the lines of the whole
// text are read, never crash, hang or read outside the file; a device found
// gives sector maps that cover an area exactly or refuse it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "target/flashdev/device_file.h"
#include "target/flashdev/flash_device.h"
#include "target/flashdev/sector_map.h"

namespace {

// The device names the text gives (the token after the tag of NAME and
// ALIAS lines, up to four), and one that no file holds.
std::vector<std::string> NamesIn(const std::vector<std::string>& lines) {
    std::vector<std::string> names{"NOSUCH"};
    for (const std::string& line : lines) {
        if (names.size() > 4) break;
        const size_t comma = line.find(',');
        if (comma == std::string::npos || line.find('=') == std::string::npos) continue;
        size_t from = line.find_first_not_of(" \t,", comma);
        if (from == std::string::npos) continue;
        const size_t to = line.find_first_of(" \t,=#", from);
        names.push_back(line.substr(from, to == std::string::npos ? std::string::npos : to - from));
    }
    return names;
}

bool SameDevice(const orv::FlashDevice& a, const orv::FlashDevice& b) {
    if (a.Type != b.Type || a.Largest != b.Largest || a.CompleteCounts != b.CompleteCounts) return false;
    for (int i = 0; i <= orv::kMaxSectorRuns; ++i)
        if (a.Runs[i].Size != b.Runs[i].Size || a.Runs[i].Count != b.Runs[i].Count) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = orv::fuzz::InputPath("fdt", ".FDT");
    if (!orv::fuzz::WriteInput(path, data, size)) return 0;
    const std::vector<std::string> lines =
        orv::DeviceFileLines(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::string& name : NamesIn(lines)) {
        orv::FlashDevice fromFile, fromLines;
        const int r = orv::ReadFlashDeviceFile(path, name, fromFile);
        const int l = orv::FindDeviceInLines(lines, name, fromLines);
        if (r != l || (r == 0 && !SameDevice(fromFile, fromLines))) __builtin_trap();
        if (r != 0) continue;
        for (uint64_t area : {uint64_t{0x10000}, uint64_t{0x80000}, uint64_t{0x1000000}}) {
            for (uint32_t devices : {1u, 2u, 4u}) {
                orv::FlashSectorMap map;
                if (!orv::AreaSectorMap(fromFile, area, devices, map)) continue;
                if (orv::SectorBytesOf(map, devices) != area) __builtin_trap();
                orv::SectorSpan last;
                const uint32_t count = orv::SectorCountOf(map);
                if (count == 0 || count > orv::kMaxDeviceSectors) __builtin_trap();
                if (!orv::SectorByIndex(map, devices, count - 1, last) || last.Offset + uint64_t{last.Size} != area)
                    __builtin_trap();
            }
        }
    }
    std::remove(path.c_str());
    return 0;
}
