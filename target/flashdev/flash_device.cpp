/*
 * Looks up a device name in a fixed table of sector layouts and copies the match into a device
 * record. The copied runs rely on a run of size 0 behind them as the end mark, and the run counter
 * stops there.
 */
#include "target/flashdev/flash_device.h"

#include <cctype>
#include <initializer_list>

namespace orv {

namespace {

constexpr uint32_t k64K = 0x10000;

struct BuiltinDevice {
    const char* name;
    uint32_t type;
    uint32_t largest;
    std::initializer_list<SectorRun> runs;
};

// The boot-block layouts keep 64 KB of small sectors at one end; the open
// run of 64 KB (or larger) sectors fills the rest of the area.
const BuiltinDevice kBuiltinDevices[] = {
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

bool SameName(std::string_view a, const char* b) {
    size_t i = 0;
    // Only a is upper-cased, so b must already be upper case. The loop stops at the shorter text,
    // and the check below then rejects a mere prefix.
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i])) return false;
    return i == a.size() && b[i] == 0;
}

}  // namespace

int FindBuiltinFlashDevice(std::string_view name, FlashDevice& device) {
    for (const BuiltinDevice& d : kBuiltinDevices) {
        if (!SameName(name, d.name)) continue;
        // Clearing the record first leaves size 0 behind the copied runs, which ends the list. An
        // unknown name never gets here and leaves device unchanged.
        device = FlashDevice{};
        device.Type = d.type;
        device.Largest = d.largest;
        device.CompleteCounts = 1;
        int i = 0;
        for (const SectorRun& r : d.runs) device.Runs[i++] = r;
        return 0;
    }
    return 1;
}

int SectorRunCount(const SectorRunList& runs) {
    int n = 0;
    while (n < kMaxSectorRuns && runs[n].Size != 0) ++n;
    return n;
}

}  // namespace orv
