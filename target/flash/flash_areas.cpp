/*
 * Turns the flash lines of the configuration into entries of the shared flash state and hands the
 * result to the probe. Both definition routines scan their text at the interpreter's scan pointer,
 * check it and append one area with its sector map through StoreArea, so a refused line leaves the
 * table as it was. FlashAreaTableSend then encodes the areas and sets FlashTableSent, after which
 * further definitions return good without reading their arguments. Areas and maps share one index,
 * which has to stay in step.
 */
#include "target/flash/flash_areas.h"

#include <cctype>
#include <string>

#include "engine/errors.h"
#include "engine/host/host_env.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "target/config_state.h"
#include "target/flashdev/device_file.h"
#include "target/memory/memory_map.h"
#include "target/probe/probe_layer.h"

namespace orv {

namespace {

constexpr size_t kDeviceNameMax = 128;

// Returns a reference, so ++Scan() moves the interpreter's own pointer.
const char*& Scan() { return Interp().ScanPointer; }

void SkipComma() {
    SkipBlanks();
    if (*Scan() == ',') ++Scan();
}

// The bus width and the optional chip width, in bits, to bytes. False when
// a width does not scan or a given width is not 8, 16 or 32 bits.
bool ScanWidths(uint32_t& bus, uint32_t& chip) {
    SkipComma();
    bus = FlashWidthBytes(ScanDecimal());
    if (ErrorFlag()) return false;
    // Without a chip width one chip spans the whole bus.
    chip = bus;
    SkipBlanks();
    if (*Scan() == ',') {
        ++Scan();
        chip = FlashWidthBytes(ScanDecimal());
        // A chip width that is no width would reach the probe as 0 and make
        // it refuse the whole table.
        if (ErrorFlag() || chip == 0) return false;
    }
    // A 32-bit chip is refused, so a 32-bit bus needs its chip width spelled out: "32,16" gives
    // bus 4 and chip 2 and passes, "32" alone gives chip 4 and fails.
    return bus != 0 && chip <= bus && chip != 4;
}

// The area lies in the memory map: its first and its last byte are mapped.
bool AreaMapped(uint32_t start, uint32_t end) {
    MemoryState& m = Memory();
    // MapStatus is put back afterwards, so this check leaves no trace in the status of the
    // caller's access.
    const uint16_t saved = m.MapStatus;
    const bool mapped = IsMapped(start) != 0 && IsMapped(end) != 0;
    m.MapStatus = saved;
    return mapped;
}

// No defined area shares a byte with start..end.
bool Overlaps(uint64_t start, uint64_t end) {
    const FlashState& f = Flash();
    for (int i = 0; i < f.AreaCount; ++i) {
        const uint64_t s = f.Areas[i].Start;
        // The last byte is inclusive and reckoned in 64 bits, so an area ending at 0xFFFFFFFF does
        // not wrap. Areas that merely touch, such as 0-0xFFFFF and one from 0x100000, do not
        // overlap.
        const uint64_t e = s + f.Areas[i].Size - 1;
        if (start <= e && s <= end) return true;
    }
    return false;
}

// Does not check for a free slot: callers must have compared AreaCount with kFlashMaxAreas first.
void StoreArea(uint32_t type, uint32_t start, uint32_t size, uint32_t chip, uint32_t bus, const FlashSectorMap& map) {
    FlashState& f = Flash();
    const int slot = f.AreaCount++;
    f.Areas[slot] = FlashArea{type, start, size, chip, bus};
    f.Maps[slot] = map;
}

// The smallest power of two not below v: 0x180000 gives 0x200000, an exact power gives itself.
uint64_t RoundUpToPowerOfTwo(uint64_t v) {
    uint64_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

}  // namespace

FlashState& Flash() { return S().flashState; }

uint32_t FlashWidthBytes(uint32_t bits) {
    switch (bits) {
    case 8: return 1;
    case 16: return 2;
    case 32: return 4;
    default: return 0;
    }
}

int FindFlashDevice(FlashDevice& device) {
    SkipBlanks();
    std::string name;
    while (name.size() < kDeviceNameMax) {
        // The unsigned value keeps characters above 127 from comparing as negative and ending the
        // name, and toupper needs it too.
        const unsigned char c = static_cast<unsigned char>(*Scan());
        if (c <= 32 || c == ',') break;
        name.push_back(static_cast<char>(std::toupper(c)));
        ++Scan();
    }
    if (name.empty()) return 1;
    // A built-in device wins over a device file of the same name.
    if (FindBuiltinFlashDevice(name, device) == 0) return 0;
    return FindFlashDeviceInFolder(FlashDeviceFolder(ProgramDirectory()), name, device) == 0 ? 0 : 1;
}

int DefineFlashArea() {
    FlashState& f = Flash();
    if (TargetConfig().FlashTableSent) return 0;
    const uint32_t start = ScanValue();
    const uint32_t end = ScanNextArgument();
    if (ErrorFlag()) return 1;
    SkipComma();
    FlashDevice device;
    device.Type = 0;
    device.Largest = kMinLargestSector;
    if (FindFlashDevice(device) != 0) return 1;
    uint32_t bus = 0, chip = 0;
    if (!ScanWidths(bus, chip)) return 1;

    const uint32_t devices = DevicesSideBySide(bus, chip);
    if (start >= end) return 1;
    const uint64_t size = static_cast<uint64_t>(end) - start + 1;
    // The start must suit the largest sector across the parallel devices: with 0x10000-byte
    // sectors and two devices it is a multiple of 0x20000. The size below only has to suit the
    // smallest permitted value.
    if (start % (static_cast<uint64_t>(device.Largest) * devices) != 0) return 1;
    if (size % (static_cast<uint64_t>(kMinLargestSector) * devices) != 0) return 1;
    // A size that is no power of two is aligned as the next one up: 0x180000 bytes may start at
    // 0x200000 but not at 0x180000.
    if (start % RoundUpToPowerOfTwo(size) != 0) return 1;
    if (f.AreaCount >= kFlashMaxAreas) return 1;
    if (!AreaMapped(start, end) || Overlaps(start, end)) return 1;

    FlashSectorMap map;
    // Sectors past the area's end would lie outside its host copy.
    if (!AreaSectorMap(device, size, devices, map)) return 1;
    StoreArea(device.Type, start, static_cast<uint32_t>(size), chip, bus, map);
    return 0;
}

int DefineFlashAreaList() {
    FlashState& f = Flash();
    if (TargetConfig().FlashTableSent) return 0;
    if (f.AreaCount >= kFlashMaxAreas) return 1;
    const uint32_t start = ScanValue();
    const uint32_t type = ScanNextArgument();
    if (ErrorFlag()) return 1;

    FlashSectorMap map;
    map.WholeChipErase = type == 0 ? 1 : 0;
    int runs = 0;
    uint64_t sectors = 0;
    for (;;) {
        // Remembered so that a token that proves to be no run can be scanned again as a width.
        const char* before = Scan();
        SkipComma();
        const uint32_t size = ScanValue();
        // The colon tells runs from widths. In "10000:8,2000:4,16" two runs are taken; 16 has no
        // colon, so the scan goes back to the comma before it and ScanWidths reads it as decimal.
        if (ErrorFlag() || *Scan() != ':') {
            // Not a run: the token is the bus width.
            ErrorFlag() = 0;
            Scan() = before;
            break;
        }
        ++Scan();
        const uint32_t count = ScanValue();
        // The run limit is tested before the store below, which keeps the index inside Runs.
        if (ErrorFlag() || size == 0 || count == 0 || runs >= kMaxSectorRuns) return 1;
        sectors += count;
        if (sectors > kMaxDeviceSectors) return 1;
        map.Runs[runs++] = SectorRun{size, count};
    }
    if (runs == 0) return 1;
    uint32_t bus = 0, chip = 0;
    if (!ScanWidths(bus, chip)) return 1;

    // This form names no end address; it follows from the start and the bytes the runs add up to.
    const uint64_t size = SectorBytesOf(map, DevicesSideBySide(bus, chip));
    const uint64_t end = static_cast<uint64_t>(start) + size - 1;
    // Checked in 64 bits before the casts below cut start and size down to 32.
    if (end > 0xFFFFFFFFull || start >= end) return 1;
    if (!AreaMapped(start, static_cast<uint32_t>(end)) || Overlaps(start, end)) return 1;
    StoreArea(type, start, static_cast<uint32_t>(size), chip, bus, map);
    return 0;
}

std::array<uint8_t, kFlashAreaTableSize> EncodeFlashAreaTable() {
    std::array<uint8_t, kFlashAreaTableSize> table{};
    auto put = [&](size_t at, uint32_t v) {
        // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
        for (int i = 0; i < 4; ++i) table[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    const FlashState& f = Flash();
    put(0, static_cast<uint32_t>(f.AreaCount));
    for (int i = 0; i < f.AreaCount; ++i) {
        // Records follow the 4-byte count, so the second area's record begins at 68. Bytes 12 to
        // 15 of a record, and those past 23, stay zero.
        const size_t at = 4 + static_cast<size_t>(i) * kFlashAreaRecordSize;
        const FlashArea& a = f.Areas[i];
        put(at + 0, a.Type);
        put(at + 4, a.Start);
        put(at + 8, a.Size);
        put(at + 16, a.ChipWidth);
        put(at + 20, a.BusWidth);
    }
    return table;
}

int FlashAreaTableSend() {
    FlashState& f = Flash();
    if (f.AreaCount >= 1) {
        const auto table = EncodeFlashAreaTable();
        if (ProbeCheck(ProbeSetData(kDataFlashTable, table.data(), kFlashAreaTableSize)) != 0) {
            // A refusal empties the table and leaves FlashTableSent unset here, so definitions are
            // not shut out by this call.
            f.AreaCount = 0;
            f.Areas = {};
            f.Maps = {};
            return FlashProbeError;
        }
    }
    // Also set when there was no area to send, which closes the table to later definitions.
    TargetConfig().FlashTableSent = 1;
    return 0;
}

}  // namespace orv
