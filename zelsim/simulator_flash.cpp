// The flash requests: the area table, programming, sector and area erase
// with completion through status polls, and abort.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "simulator.h"
#include "zel.h"

namespace zelsim {

namespace {

std::string Hex(uint32_t v) {
    char text[12];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

}  // namespace

// Takes the line by value so callers can pass a temporary. A refusal adds its code, as in "program
// 00400000 16 -> 153".
void Simulator::logFlash(std::string line, int32_t code) {
    if (code != ZEL_OK) line += " -> " + std::to_string(code);
    flash_log_.push_back(std::move(line));
}

// Builds and checks the whole new table in a local vector first, so a refused table leaves the
// current areas as they were. A count of 0 passes and installs an empty table.
int32_t Simulator::setFlashTable(const uint8_t* block, uint32_t length) {
    if (length < 4) return ZEL_E_FLASH_TABLE;
    uint32_t count = zel_get32(block, 0);
    if (count > ZEL_FLASH_MAX_AREAS || length < 4 + count * ZEL_FLASH_AREA_SIZE) return ZEL_E_FLASH_TABLE;
    // A running erase holds its range in erase_start_ and erase_size_ and fills it at a later
    // poll, so the areas must not change under it.
    if (erase_active_) return ZEL_E_FLASH_BUSY;

    std::vector<FlashArea> areas;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* a = block + 4 + i * ZEL_FLASH_AREA_SIZE;
        FlashArea fa;
        fa.type = zel_get32(a, ZEL_FAREA_TYPE);
        fa.start = zel_get32(a, ZEL_FAREA_START);
        fa.size = zel_get32(a, ZEL_FAREA_SIZE_BYTES);
        fa.chip_width = zel_get32(a, ZEL_FAREA_CHIP_WIDTH);
        fa.bus_width = zel_get32(a, ZEL_FAREA_BUS_WIDTH);
        bool widths = (fa.chip_width == 1 || fa.chip_width == 2) &&
                      (fa.bus_width == 1 || fa.bus_width == 2 || fa.bus_width == 4) &&
                      fa.chip_width <= fa.bus_width;
        // The sum is taken in 64 bits so an area may end exactly at the top of the address space:
        // FFF00000 + 00100000 gives 100000000, which passes.
        if (fa.size == 0 || fa.size > kMaxFlashArea || !widths ||
            static_cast<uint64_t>(fa.start) + fa.size > 0x100000000ull)
            return ZEL_E_FLASH_TABLE;
        for (const auto& other : areas) {
            uint64_t s1 = fa.start, e1 = s1 + fa.size, s2 = other.start, e2 = s2 + other.size;
            // Ends are exclusive, so touching areas are allowed: 1000-1FFF and 2000-2FFF give s2 =
            // e1 = 2000, which is no overlap.
            if (s1 < e2 && s2 < e1) return ZEL_E_FLASH_TABLE;
        }
        // The board names the device of each area. An area it does not
        // describe (or whose device does not fill it in whole sectors) has
        // no device to erase or program: the probe cannot guess sectors that
        // the debugger may lay out otherwise.
        for (const auto& choice : flash_devices_)
            if (choice.start == fa.start)
                ExpandFlashLayout(choice.device, fa.size, fa.bus_width, fa.chip_width, fa.sectors);
        areas.push_back(std::move(fa));
    }

    // The old starts must be collected before SetFlashAreas replaces the list. An image is loaded
    // only into an area whose start is new, so sending the same table again does not write it over
    // programmed or erased contents.
    std::set<uint32_t> known;
    for (const auto& old : mem_.FlashAreas()) known.insert(old.start);
    mem_.SetFlashAreas(areas);
    for (size_t i = 0; i < areas.size(); ++i) {
        if (known.count(areas[i].start)) continue;
        for (const auto& choice : flash_devices_) {
            if (choice.start != areas[i].start || choice.image.empty()) continue;
            Region* r = mem_.FlashRegion(i);
            r->bytes.Write(0, std::min<uint64_t>(choice.image.size(), r->bytes.size()), choice.image.data());
        }
    }
    return ZEL_OK;
}

// The block holds the count at offset 0, the address at 8 and the data from 12. A block too short
// for that header is refused without a log line, as there is nothing to report from it.
int32_t Simulator::flashProgram(const uint8_t* block, uint32_t length) {
    if (length < 12) return ZEL_E_BAD_PARAMETER;
    uint32_t count = zel_get32(block, 0);
    uint32_t address = zel_get32(block, 8);
    const int32_t code = programFlash(block, length, count, address);
    logFlash("program " + Hex(address) + " " + std::to_string(count), code);
    return code;
}

int32_t Simulator::programFlash(const uint8_t* block, uint32_t length, uint32_t count, uint32_t address) {
    if (count == 0 || count > ZEL_FLASH_WRITE_MAX || length < count + 12) return ZEL_E_BAD_PARAMETER;
    if (erase_active_) return ZEL_E_FLASH_BUSY;
    int area = mem_.FlashAreaAt(address);
    // First and last byte must lie in the same area, since the loop below writes through a single
    // region.
    if (area < 0 || mem_.FlashAreaAt(address + count - 1) != area) return ZEL_E_FLASH_ADDRESS;
    if (mem_.FlashAreas()[static_cast<size_t>(area)].sectors.empty()) return ZEL_E_FLASH_NO_DEVICE;
    Region* r = mem_.FlashRegion(static_cast<size_t>(area));
    const uint8_t* data = block + 12;
    mem_.NoteWrite(address, count);
    bool failed = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t offset = address + i - r->start;
        const uint8_t cell = r->bytes.Get(offset);
        // Programming only clears bits; a bit the data wants set stays clear.
        if ((cell & data[i]) != data[i]) failed = true;
        // The AND is stored even when the byte fails, and the loop goes on. Cell F0 with data 3C
        // becomes 30 and reports a failure; an erased FF takes any value.
        r->bytes.Set(offset, cell & data[i]);
    }
    return failed ? ZEL_E_FLASH_PROGRAM : ZEL_OK;
}

int32_t Simulator::flashErase(const uint8_t* block) {
    const uint32_t kind = zel_get32(block, 0);
    const uint32_t address = zel_get32(block, 8);
    const int32_t code = startErase(kind, address);
    // A refused request logs the address asked for, because the erase range is set only on
    // success. An accepted one logs the full range: start 00400000 with size 4000 ends at
    // 00403FFF.
    if (code != ZEL_OK)
        logFlash(std::string("erase ") + (kind == 1 ? "sector " : "chip ") + Hex(address), code);
    else
        logFlash(std::string("erase ") + (kind == 1 ? "sector " : "chip ") + Hex(erase_start_) + "-" +
                     Hex(erase_start_ + erase_size_ - 1),
                 code);
    return code;
}

// Only records the range and marks the erase active. The old contents stay until flashStatus has
// counted down the polls and calls finishErase.
int32_t Simulator::startErase(uint32_t kind, uint32_t address) {
    int area = mem_.FlashAreaAt(address);
    if (area < 0) return ZEL_E_FLASH_ADDRESS;
    if (erase_active_) return ZEL_E_FLASH_BUSY;
    const FlashArea& fa = mem_.FlashAreas()[static_cast<size_t>(area)];
    if (fa.sectors.empty()) return ZEL_E_FLASH_NO_DEVICE;
    if (kind == 1) {
        if (!mem_.FlashSectorAt(area, address, erase_start_, erase_size_)) return ZEL_E_FLASH_ADDRESS;
    } else {
        erase_start_ = fa.start;
        erase_size_ = fa.size;
    }
    erase_active_ = true;
    erase_polls_left_ = erase_polls_;
    return ZEL_OK;
}

void Simulator::finishErase() {
    mem_.FillBytes(erase_start_, erase_size_, 0xFF);
    erase_active_ = false;
}

// With erase_polls_ at 1, the first poll after a start answers working and the second fills the
// range and answers done; at 0 the first poll already finishes it.
int32_t Simulator::flashStatus() {
    // The injected error is reported once and comes before any other state. It ends a running
    // erase without filling its range.
    if (flash_device_error_) {
        flash_device_error_ = false;
        erase_active_ = false;
        return ZEL_FLASH_DEVICE_ERROR;
    }
    if (!erase_active_) return ZEL_FLASH_DONE;
    if (erase_polls_left_ > 0) {
        --erase_polls_left_;
        return ZEL_FLASH_WORKING;
    }
    finishErase();
    return ZEL_FLASH_DONE;
}

// The address in the block goes only to the log. The request is logged and succeeds even with no
// erase running.
int32_t Simulator::flashAbort(const uint8_t* block) {
    logFlash("abort " + Hex(zel_get32(block, 4)), ZEL_OK);
    if (erase_active_) {
        // An erase cut short leaves its range half erased.
        mem_.FillBytes(erase_start_, erase_size_ / 2, 0xFF);
        erase_active_ = false;
    }
    return ZEL_OK;
}

}  // namespace zelsim
