#include "board_memory.h"

#include <algorithm>
#include <cstring>

#include "zel.h"

namespace zelsim {

namespace {

// Keeps the bytes of an old region that the new one covers again, so that
// redefining an area does not lose what was loaded into it.
void CopyOverlap(const Region* from, Region& to) {
    if (from == nullptr) return;
    uint64_t lo = std::max<uint64_t>(from->start, to.start);
    uint64_t hi = std::min(from->End(), to.End());
    if (lo >= hi) return;
    std::memcpy(to.bytes.data() + (lo - to.start), from->bytes.data() + (lo - from->start), hi - lo);
}

uint16_t RomSizeIndex(uint32_t length) {
    // 512 Kbit (64 KB) up to 256 Mbit (32 MB).
    uint16_t index = 0;
    uint64_t size = 0x10000;
    while (size < length && index < 9) {
        size <<= 1;
        ++index;
    }
    return index;
}

}  // namespace

BoardMemory::BoardMemory() {
    for (int i = 0; i < 8; ++i) zel_put16(rom_records_[i].data(), ZEL_ROM_AREA, static_cast<uint16_t>(i + 1));
}

void BoardMemory::ClearRam() {
    ram_.clear();
    Rebuild();
}

void BoardMemory::AddRam(uint32_t start, uint32_t end_inclusive) {
    auto r = std::make_unique<Region>();
    r->kind = RegionKind::Ram;
    r->start = start;
    r->size = static_cast<uint64_t>(end_inclusive) - start + 1;
    r->bytes.assign(r->size, 0);
    r->cpu_writable = true;
    ram_.push_back(std::move(r));
    Rebuild();
}

void BoardMemory::SetRomArea(int area, const RomRecord& record) {
    RomRecord rec = record;
    zel_put16(rec.data(), ZEL_ROM_AREA, static_cast<uint16_t>(area));
    uint32_t start = zel_get32(rec.data(), ZEL_ROM_START);
    uint32_t length = zel_get32(rec.data(), ZEL_ROM_LENGTH);
    bool write_enable = (zel_get16(rec.data(), ZEL_ROM_WIDTH) & ZEL_ROM_WRITE_ENABLE) != 0;
    std::unique_ptr<Region>& slot = rom_[area - 1];
    if (length == 0) {
        slot.reset();
    } else if (slot && slot->start == start && slot->size == length) {
        slot->cpu_writable = write_enable;
    } else {
        auto r = std::make_unique<Region>();
        r->kind = RegionKind::Rom;
        r->start = start;
        r->size = std::min<uint64_t>(length, 0x100000000ull - start);
        r->bytes.assign(r->size, 0xFF);
        r->cpu_writable = write_enable;
        r->index = area;
        CopyOverlap(slot.get(), *r);
        slot = std::move(r);
    }
    rom_records_[area - 1] = rec;
    Rebuild();
}

void BoardMemory::SetRomArea(int area, uint32_t start, uint32_t length, bool write_enable) {
    RomRecord rec{};
    zel_put32(rec.data(), ZEL_ROM_START, start);
    zel_put32(rec.data(), ZEL_ROM_LENGTH, length);
    zel_put16(rec.data(), ZEL_ROM_SIZE_INDEX, RomSizeIndex(length));
    zel_put16(rec.data(), ZEL_ROM_WIDTH, static_cast<uint16_t>(1 | (write_enable ? ZEL_ROM_WRITE_ENABLE : 0)));
    zel_put16(rec.data(), ZEL_ROM_BUS, 2);
    SetRomArea(area, rec);
}

void BoardMemory::SetFlashAreas(std::vector<FlashArea> areas) {
    std::vector<std::unique_ptr<Region>> regions;
    for (size_t i = 0; i < areas.size(); ++i) {
        auto r = std::make_unique<Region>();
        r->kind = RegionKind::Flash;
        r->start = areas[i].start;
        r->size = areas[i].size;
        r->bytes.assign(r->size, 0xFF);
        r->cpu_writable = false;
        r->index = static_cast<int>(i);
        for (const auto& old : flash_regions_) CopyOverlap(old.get(), *r);
        regions.push_back(std::move(r));
    }
    flash_regions_ = std::move(regions);
    flash_areas_ = std::move(areas);
    Rebuild();
}

int BoardMemory::FlashAreaAt(uint32_t address) const {
    for (size_t i = 0; i < flash_regions_.size(); ++i)
        if (flash_regions_[i]->Contains(address)) return static_cast<int>(i);
    return -1;
}

bool BoardMemory::FlashSectorAt(int area, uint32_t address, uint32_t& start, uint32_t& size) const {
    if (area < 0 || static_cast<size_t>(area) >= flash_areas_.size()) return false;
    const FlashArea& fa = flash_areas_[area];
    uint64_t pos = fa.start;
    for (const auto& run : fa.sectors) {
        for (uint32_t i = 0; i < run.count; ++i) {
            if (address >= pos && address < pos + run.size) {
                start = static_cast<uint32_t>(pos);
                size = run.size;
                return true;
            }
            pos += run.size;
        }
    }
    return false;
}

Region* BoardMemory::FindSlow(uint32_t address) {
    for (Region* r : order_) {
        if (r->Contains(address)) {
            last_ = r;
            return r;
        }
    }
    return nullptr;
}

void BoardMemory::Rebuild() {
    order_.clear();
    for (auto& r : rom_)
        if (r) order_.push_back(r.get());
    for (auto& r : flash_regions_) order_.push_back(r.get());
    for (auto& r : ram_) order_.push_back(r.get());
    last_ = nullptr;
    ++layout_;
}

bool BoardMemory::ProbeRead(uint32_t address, uint32_t count, uint8_t* out) {
    bool ok = true;
    uint32_t done = 0;
    while (done < count) {
        uint32_t a = address + done;
        Region* r = Find(a);
        if (r == nullptr) {
            out[done++] = 0xFF;
            ok = false;
            continue;
        }
        uint64_t room = r->End() - a;
        uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(room, count - done));
        std::memcpy(out + done, r->bytes.data() + (a - r->start), n);
        done += n;
    }
    return ok;
}

bool BoardMemory::ProbeWrite(uint32_t address, uint32_t count, const uint8_t* data) {
    bool ok = true;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t a = address + i;
        Region* r = Find(a);
        if (r == nullptr || r->kind == RegionKind::Flash) {
            ok = false;
            continue;
        }
        r->bytes[a - r->start] = data[i];
    }
    return ok;
}

bool BoardMemory::LoadBytes(uint32_t address, uint32_t count, const uint8_t* data) {
    bool ok = true;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t a = address + i;
        Region* r = Find(a);
        if (r == nullptr) {
            ok = false;
            continue;
        }
        r->bytes[a - r->start] = data[i];
    }
    return ok;
}

bool BoardMemory::CpuRead(uint32_t address, unsigned size, uint32_t& value) {
    Region* r = Find(address);
    if (r != nullptr && static_cast<uint64_t>(address - r->start) + size <= r->size) {
        const uint8_t* p = r->bytes.data() + (address - r->start);
        value = p[0];
        if (size >= 2) value |= static_cast<uint32_t>(p[1]) << 8;
        if (size == 4) value |= static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        return true;
    }
    value = 0;
    for (unsigned i = 0; i < size; ++i) {
        Region* b = Find(address + i);
        if (b == nullptr) return false;
        value |= static_cast<uint32_t>(b->bytes[address + i - b->start]) << (8 * i);
    }
    return true;
}

bool BoardMemory::CpuWrite(uint32_t address, unsigned size, uint32_t value) {
    for (unsigned i = 0; i < size; ++i)
        if (Find(address + i) == nullptr) return false;
    for (unsigned i = 0; i < size; ++i) {
        Region* b = Find(address + i);
        if (b->cpu_writable) b->bytes[address + i - b->start] = static_cast<uint8_t>(value >> (8 * i));
    }
    return true;
}

}  // namespace zelsim
