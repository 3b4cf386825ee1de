// The simulated board's memory: RAM, emulation ROM areas and flash areas.
//
// Emulation ROM areas (the probe's ROM stand-ins) lie over flash areas, and
// both lie over the board's RAM; an address that none holds is unbacked.
// The probe may write emulation ROM but not flash (flash is programmed
// through the flash requests); the CPU writes ROM only when the area's write
// enable is set and never writes flash.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "flash_geometry.h"
#include "region_bytes.h"

namespace zelsim {

enum class RegionKind : uint8_t { Ram, Rom, Flash };

struct Region {
    RegionKind kind = RegionKind::Ram;
    uint32_t start = 0;
    uint64_t size = 0;
    RegionBytes bytes;
    bool cpu_writable = true;
    int index = 0;  // ROM area number 1..8 or flash area index
    // A region of higher priority lies over part of this one (flash over
    // RAM, ROM over flash): an address inside it may belong to the other.
    bool shadowed = false;

    bool Contains(uint32_t a) const { return static_cast<uint64_t>(a - start) < size; }
    uint64_t End() const { return static_cast<uint64_t>(start) + size; }
};

struct FlashArea {
    uint32_t type = 0;
    uint32_t start = 0;
    uint32_t size = 0;
    uint32_t chip_width = 0;
    uint32_t bus_width = 0;
    std::vector<SectorRun> sectors;  // in the address space, covering the area
};

class BoardMemory {
public:
    BoardMemory();

    // Board layout.
    void ClearRam();
    void AddRam(uint32_t start, uint32_t end_inclusive);

    // Emulation ROM areas 1..8 as 52-byte records; a record with a length
    // makes its area a ROM region.
    using RomRecord = std::array<uint8_t, 52>;
    const RomRecord& RomArea(int area) const { return rom_records_[area - 1]; }
    void SetRomArea(int area, const RomRecord& record);
    void SetRomArea(int area, uint32_t start, uint32_t length, bool write_enable);

    // Flash areas; each area's sectors come with it.
    void SetFlashAreas(std::vector<FlashArea> areas);
    const std::vector<FlashArea>& FlashAreas() const { return flash_areas_; }
    Region* FlashRegion(size_t index) { return flash_regions_[index].get(); }
    // The flash area holding an address, -1 when none.
    int FlashAreaAt(uint32_t address) const;
    // The sector [start, start + size) holding an address of flash area i.
    bool FlashSectorAt(int area, uint32_t address, uint32_t& start, uint32_t& size) const;

    // The region holding an address, null when unbacked.
    Region* Find(uint32_t address) {
        if (last_ && !last_->shadowed && last_->Contains(address)) return last_;
        return FindSlow(address);
    }
    bool Backed(uint32_t address) { return Find(address) != nullptr; }

    // Every region, the highest priority first (ROM areas, flash, RAM).
    const std::vector<Region*>& Regions() const { return order_; }
    // Changes whenever regions come or go, change their CPU write access or
    // fill a page (which the CPU may then map).
    uint64_t Layout() const;

    // Probe-side access. Reads fill unbacked bytes with 0xFF and report false.
    bool ProbeRead(uint32_t address, uint32_t count, uint8_t* out);
    // Writes every writable byte; false when any byte was unbacked or flash.
    bool ProbeWrite(uint32_t address, uint32_t count, const uint8_t* data);
    // Writes into any backed byte, flash included (board loading).
    bool LoadBytes(uint32_t address, uint32_t count, const uint8_t* data);
    // Sets every backed byte of a range to value, flash included (erase).
    void FillBytes(uint32_t address, uint32_t count, uint8_t value);

    // CPU-side access, little-endian; false = bus fault (unbacked).
    bool CpuRead(uint32_t address, unsigned size, uint32_t& value);
    bool CpuWrite(uint32_t address, unsigned size, uint32_t value);

    // Told before any of the writes above (and flash programming) changes
    // a range, while the bytes there are still the old ones.
    std::function<void(uint32_t address, uint32_t count)> before_write;
    void NoteWrite(uint32_t address, uint32_t count) {
        if (before_write) before_write(address, count);
    }

private:
    void NoteSpan(uint32_t start, uint64_t size);
    void NoteRegion(const Region* r);
    Region* FindSlow(uint32_t address);
    void Rebuild();
    uint64_t RunIn(const Region& r, uint32_t a, uint64_t left) const;
    template <typename Run, typename Hole>
    void ForEachRun(uint32_t address, uint32_t count, Run run, Hole hole);
    bool WriteRuns(uint32_t address, uint32_t count, const uint8_t* data, bool intoFlash);

    std::vector<std::unique_ptr<Region>> ram_;
    std::array<std::unique_ptr<Region>, 8> rom_;
    std::array<RomRecord, 8> rom_records_{};
    std::vector<std::unique_ptr<Region>> flash_regions_;
    std::vector<FlashArea> flash_areas_;
    std::vector<Region*> order_;
    Region* last_ = nullptr;
    uint64_t layout_ = 0;
};

}  // namespace zelsim
