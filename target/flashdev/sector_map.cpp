/*
 * Turns a device's run list into the sectors of one area and answers lookups on the result. The
 * open run gets its count first, then the list is cut at the area's end; lookups by offset or
 * index walk the finished runs from the lowest address. Callers pass the same number of devices to
 * each step, because the map keeps sizes per device.
 */
#include "target/flashdev/sector_map.h"

#include <algorithm>

namespace orv {

uint32_t DevicesSideBySide(uint32_t busWidth, uint32_t chipWidth) {
    if (busWidth == 4 && chipWidth == 1) return 4;
    if ((busWidth == 4 && chipWidth == 2) || (busWidth == 2 && chipWidth == 1)) return 2;
    return 1;
}

FlashSectorMap SectorMapOf(const FlashDevice& device) {
    FlashSectorMap map;
    map.WholeChipErase = device.Type == 0 ? 1 : 0;
    map.Runs = device.Runs;
    return map;
}

void CompleteOpenRun(FlashSectorMap& map, uint64_t areaSize, uint32_t devices) {
    const int runs = SectorRunCount(map.Runs);
    int open = -1;
    uint64_t fixed = 0;
    for (int i = 0; i < runs; ++i) {
        const SectorRun& r = map.Runs[i];
        // Only the first run with count 0 is completed; a later one adds nothing to fixed and
        // keeps its 0.
        if (r.Count == 0 && open < 0) {
            open = i;
            continue;
        }
        fixed += static_cast<uint64_t>(r.Size) * r.Count * devices;
    }
    if (open < 0) return;
    const uint64_t unit = static_cast<uint64_t>(map.Runs[open].Size) * devices;
    // BOTTOM in a 0x80000 area with one device: fixed is 0x10000 and unit 0x10000, so the count is
    // 7. An area no larger than the fixed runs gives 0.
    uint64_t count = areaSize > fixed ? (areaSize - fixed + unit - 1) / unit : 0;
    // More than a sector-state array holds is refused when the map is fitted.
    map.Runs[open].Count = static_cast<uint32_t>(std::min<uint64_t>(count, kMaxDeviceSectors + 1ull));
}

bool FitSectorMapToArea(FlashSectorMap& map, uint64_t areaSize, uint32_t devices) {
    uint64_t covered = 0;
    uint64_t sectors = 0;
    for (int i = 0; i < kMaxSectorRuns && map.Runs[i].Size != 0; ++i) {
        SectorRun& r = map.Runs[i];
        const uint64_t size = static_cast<uint64_t>(r.Size) * devices;
        const uint64_t bytes = size * r.Count;
        if (covered + bytes < areaSize) {
            covered += bytes;
            sectors += r.Count;
            continue;
        }
        // The area ends in this run, so its count can only shrink or stay. BOTTOM in a 0x8000 area
        // keeps the 0x4000 sector and both 0x2000 sectors. An area of 0 gives no sectors and fails
        // below.
        const uint64_t left = areaSize - covered;
        if (left % size != 0) return false;
        r.Count = static_cast<uint32_t>(left / size);
        sectors += r.Count;
        // Runs behind the area's end are not part of it.
        for (int j = i + 1; j <= kMaxSectorRuns; ++j) map.Runs[j] = SectorRun{};
        return sectors >= 1 && sectors <= kMaxDeviceSectors;
    }
    return false;
}

bool AreaSectorMap(const FlashDevice& device, uint64_t areaSize, uint32_t devices, FlashSectorMap& map) {
    map = SectorMapOf(device);
    // This must come before fitting, since a run still at count 0 covers no bytes. The map is
    // overwritten even when the result is false.
    if (device.CompleteCounts) CompleteOpenRun(map, areaSize, devices);
    return FitSectorMapToArea(map, areaSize, devices);
}

bool SectorAtOffset(const FlashSectorMap& map, uint32_t devices, uint64_t offset, SectorSpan& span) {
    uint64_t start = 0;
    uint32_t index = 0;
    for (int i = 0; i < kMaxSectorRuns && map.Runs[i].Size != 0; ++i) {
        const SectorRun& r = map.Runs[i];
        const uint64_t size = static_cast<uint64_t>(r.Size) * devices;
        const uint64_t bytes = size * r.Count;
        // A run with count 0 spans no bytes and is passed over. In BOTTOM with one device, offset
        // 0x7000 falls in the second run, starting at 0x4000 with index 1: n is 1, giving sector 2
        // at 0x6000.
        if (offset < start + bytes) {
            const uint64_t n = (offset - start) / size;
            span.Index = index + static_cast<uint32_t>(n);
            span.Offset = static_cast<uint32_t>(start + n * size);
            span.Size = static_cast<uint32_t>(size);
            return true;
        }
        start += bytes;
        index += r.Count;
    }
    return false;
}

bool SectorByIndex(const FlashSectorMap& map, uint32_t devices, uint32_t index, SectorSpan& span) {
    uint64_t start = 0;
    uint32_t first = 0;
    for (int i = 0; i < kMaxSectorRuns && map.Runs[i].Size != 0; ++i) {
        const SectorRun& r = map.Runs[i];
        const uint64_t size = static_cast<uint64_t>(r.Size) * devices;
        // first is the number of sectors in the runs before this one, so index - first counts
        // within the run.
        if (index < first + r.Count) {
            span.Index = index;
            span.Offset = static_cast<uint32_t>(start + (index - first) * size);
            span.Size = static_cast<uint32_t>(size);
            return true;
        }
        start += size * r.Count;
        first += r.Count;
    }
    return false;
}

uint32_t SectorCountOf(const FlashSectorMap& map) {
    uint64_t n = 0;
    for (int i = 0; i < kMaxSectorRuns && map.Runs[i].Size != 0; ++i) n += map.Runs[i].Count;
    // The sum is 64 bits wide and is capped here, so a huge total cannot wrap to a small count.
    return static_cast<uint32_t>(std::min<uint64_t>(n, 0xFFFFFFFFu));
}

uint64_t SectorBytesOf(const FlashSectorMap& map, uint32_t devices) {
    uint64_t n = 0;
    for (int i = 0; i < kMaxSectorRuns && map.Runs[i].Size != 0; ++i)
        n += static_cast<uint64_t>(map.Runs[i].Size) * devices * map.Runs[i].Count;
    return n;
}

}  // namespace orv
