/*
 * Keeps the simulated board's memory as ROM, flash and RAM regions that may overlap, and serves
 * probe and CPU accesses from them. The functions that change the layout end in Rebuild, which
 * lists the regions by priority: ROM before flash before RAM. Lookups take the first region in
 * that list that holds an address. Probe accesses work on runs of bytes and ignore cpu_writable,
 * while CPU accesses go byte by byte and obey it. NoteWrite is told of a write before the bytes
 * change.
 */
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
    // Ends are exclusive and 64 bits wide, so a region may reach the top of the address space.
    // With an old region 0x1000 to 0x3000 and a new one 0x2000 to 0x4000, 0x1000 bytes go from
    // offset 0x1000 to offset 0.
    uint64_t lo = std::max<uint64_t>(from->start, to.start);
    uint64_t hi = std::min(from->End(), to.End());
    if (lo >= hi) return;
    to.bytes.CopyFrom(from->bytes, lo - from->start, lo - to.start, hi - lo);
}

uint16_t RomSizeIndex(uint32_t length) {
    // 512 Kbit (64 KB) up to 256 Mbit (32 MB).
    uint16_t index = 0;
    uint64_t size = 0x10000;
    // Rounds up to the next power of two: 0x180000 passes 0x100000 and stops at 0x200000, index 5.
    // Index 9 is the ceiling, whatever the length.
    while (size < length && index < 9) {
        size <<= 1;
        ++index;
    }
    return index;
}

}  // namespace

BoardMemory::BoardMemory() {
    // Records are numbered even before an area is defined; slot i belongs to area i + 1.
    for (int i = 0; i < 8; ++i) zel_put16(rom_records_[i].data(), ZEL_ROM_AREA, static_cast<uint16_t>(i + 1));
}

// What the CPU sees in a region's range may change with the layout.
void BoardMemory::NoteSpan(uint32_t start, uint64_t size) {
    // Cuts the span at the top of the address space and to what 32 bits can hold; a size of 2^32
    // would otherwise be cast to 0.
    NoteWrite(start, static_cast<uint32_t>(std::min<uint64_t>({size, 0x100000000ull - start, 0xFFFFFFFFu})));
}
void BoardMemory::NoteRegion(const Region* r) {
    if (r != nullptr) NoteSpan(r->start, r->size);
}

void BoardMemory::ClearRam() {
    // The ranges have to be reported while the regions still exist.
    for (const auto& r : ram_) NoteRegion(r.get());
    ram_.clear();
    Rebuild();
}

void BoardMemory::AddRam(uint32_t start, uint32_t end_inclusive) {
    auto r = std::make_unique<Region>();
    r->kind = RegionKind::Ram;
    r->start = start;
    // The end is inclusive. Widening before the addition makes 0 to 0xFFFFFFFF come out as 2^32
    // bytes instead of 0.
    r->size = static_cast<uint64_t>(end_inclusive) - start + 1;
    r->bytes = RegionBytes(r->size, 0);
    r->cpu_writable = true;
    // A later RAM region goes behind the earlier ones, so where two overlap the earlier one
    // answers.
    ram_.push_back(std::move(r));
    Rebuild();
}

void BoardMemory::SetRomArea(int area, const RomRecord& record) {
    RomRecord rec = record;
    // The area argument overrides any number in the record, so record and slot agree. It must be 1
    // to 8, as it indexes both arrays unchecked.
    zel_put16(rec.data(), ZEL_ROM_AREA, static_cast<uint16_t>(area));
    uint32_t start = zel_get32(rec.data(), ZEL_ROM_START);
    uint32_t length = zel_get32(rec.data(), ZEL_ROM_LENGTH);
    bool write_enable = (zel_get16(rec.data(), ZEL_ROM_WIDTH) & ZEL_ROM_WRITE_ENABLE) != 0;
    std::unique_ptr<Region>& slot = rom_[area - 1];
    // With an unchanged range the region and its bytes stay, and only write permission is updated.
    // Otherwise both the old and the new range are reported, since what is visible can change in
    // either.
    const bool same = slot && slot->start == start && slot->size == length;
    if (!same) {
        NoteRegion(slot.get());
        NoteSpan(start, length);
    }
    if (length == 0) {
        slot.reset();
    } else if (same) {
        slot->cpu_writable = write_enable;
    } else {
        auto r = std::make_unique<Region>();
        r->kind = RegionKind::Rom;
        r->start = start;
        // A length running past the top of the address space is cut there; the stored record keeps
        // the length as given.
        r->size = std::min<uint64_t>(length, 0x100000000ull - start);
        r->bytes = RegionBytes(r->size, 0xFF);
        r->cpu_writable = write_enable;
        r->index = area;
        // Must precede the assignment to slot, which frees the old region.
        CopyOverlap(slot.get(), *r);
        slot = std::move(r);
    }
    rom_records_[area - 1] = rec;
    Rebuild();
}

// Builds a full record and hands it to the other overload, so both ways of defining an area share
// one path. A length of 0 removes the area.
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
    for (const auto& r : flash_regions_) NoteRegion(r.get());
    for (const auto& a : areas) NoteSpan(a.start, a.size);
    std::vector<std::unique_ptr<Region>> regions;
    for (size_t i = 0; i < areas.size(); ++i) {
        auto r = std::make_unique<Region>();
        r->kind = RegionKind::Flash;
        r->start = areas[i].start;
        r->size = areas[i].size;
        r->bytes = RegionBytes(r->size, 0xFF);
        r->cpu_writable = false;
        // The index is the position in areas, so a result of FlashAreaAt can be passed to
        // FlashSectorAt.
        r->index = static_cast<int>(i);
        // Contents are carried over by address, not by area number, so they survive when areas are
        // reordered, split or joined. The old regions therefore stay alive until all new ones are
        // filled.
        for (const auto& old : flash_regions_) CopyOverlap(old.get(), *r);
        regions.push_back(std::move(r));
    }
    flash_regions_ = std::move(regions);
    flash_areas_ = std::move(areas);
    Rebuild();
}

// Looks at flash alone: an address where a ROM area lies over the flash still gives the flash
// area.
int BoardMemory::FlashAreaAt(uint32_t address) const {
    for (size_t i = 0; i < flash_regions_.size(); ++i)
        if (flash_regions_[i]->Contains(address)) return static_cast<int>(i);
    return -1;
}

bool BoardMemory::FlashSectorAt(int area, uint32_t address, uint32_t& start, uint32_t& size) const {
    if (area < 0 || static_cast<size_t>(area) >= flash_areas_.size()) return false;
    const FlashArea& fa = flash_areas_[area];
    // Sectors are laid end to end from the start of the area. With eight of 0x2000 and then some
    // of 0x10000 from address 0, address 0x12345 falls in the sector at 0x10000. Past the last
    // sector the result is false and the outputs stay untouched.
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

uint64_t BoardMemory::Layout() const {
    uint64_t filled = 0;
    for (const Region* r : order_) filled += r->bytes.MaterialisedCount();
    // The value moves when Rebuild runs and when regions gain materialised storage. The shift
    // keeps that count clear of the rebuild counter while the counter is below 2^20.
    return layout_ + (filled << 20);
}

void BoardMemory::Rebuild() {
    // order_ holds plain pointers to regions owned by the three containers, so it must be rebuilt
    // whenever one of them drops or replaces a region.
    order_.clear();
    for (auto& r : rom_)
        if (r) order_.push_back(r.get());
    for (auto& r : flash_regions_) order_.push_back(r.get());
    for (auto& r : ram_) order_.push_back(r.get());
    for (size_t i = 0; i < order_.size(); ++i) {
        // One byte of overlap with an earlier region is enough. For a shadowed region, holding an
        // address does not prove that it answers there; regions that merely touch do not count.
        order_[i]->shadowed = false;
        for (size_t j = 0; j < i; ++j)
            if (order_[j]->start < order_[i]->End() && order_[i]->start < order_[j]->End()) order_[i]->shadowed = true;
    }
    // The remembered region may have been freed by the change that led here.
    last_ = nullptr;
    ++layout_;
}

// The bytes from a on that belong to r, at most left: up to r's end, the
// top of the address space, or the start of a region that lies over r.
uint64_t BoardMemory::RunIn(const Region& r, uint32_t a, uint64_t left) const {
    uint64_t n = std::min({left, r.End() - a, (uint64_t{1} << 32) - a});
    // Only regions ahead of r can cut it short, and r was found for a, so none of them holds a
    // itself. With RAM from 0 to 0xFFFF and ROM at 0x8000, a run from 0x7F00 ends after 0x100
    // bytes.
    for (const Region* q : order_) {
        if (q == &r) break;
        if (q->start > a) n = std::min<uint64_t>(n, q->start - a);
    }
    return n;
}

// A range is taken a run of bytes per region, not byte by byte: each run
// goes to run(region, offset in it, bytes done before it, its length), and
// each byte that no region backs to hole(bytes done before it).
template <typename Run, typename Hole>
void BoardMemory::ForEachRun(uint32_t address, uint32_t count, Run run, Hole hole) {
    uint64_t done = 0;
    while (done < count) {
        // The cast wraps a range that passes the top around to address 0; RunIn ends a run at the
        // top, so none spans the wrap.
        const uint32_t a = static_cast<uint32_t>(address + done);
        Region* r = Find(a);
        if (r == nullptr) {
            hole(done);
            ++done;
            continue;
        }
        const uint64_t n = RunIn(*r, a, count - done);
        run(*r, a - r->start, done, n);
        done += n;
    }
}

bool BoardMemory::ProbeRead(uint32_t address, uint32_t count, uint8_t* out) {
    bool ok = true;
    ForEachRun(
        address, count, [&](Region& r, uint64_t at, uint64_t done, uint64_t n) { r.bytes.Read(at, n, out + done); },
        [&](uint64_t done) {
            // Bytes without a region read as 0xFF and make the result false, but the rest of the
            // range is still read.
            out[done] = 0xFF;
            ok = false;
        });
    return ok;
}

bool BoardMemory::ProbeWrite(uint32_t address, uint32_t count, const uint8_t* data) {
    return WriteRuns(address, count, data, false);
}

bool BoardMemory::LoadBytes(uint32_t address, uint32_t count, const uint8_t* data) {
    return WriteRuns(address, count, data, true);
}

bool BoardMemory::WriteRuns(uint32_t address, uint32_t count, const uint8_t* data, bool intoFlash) {
    // The whole range is reported, including bytes that turn out to be flash or unbacked.
    NoteWrite(address, count);
    bool ok = true;
    ForEachRun(
        address, count,
        [&](Region& r, uint64_t at, uint64_t done, uint64_t n) {
            // A probe write leaves flash as it is and reports failure, yet goes on with the
            // remaining runs; false can therefore mean a partly written range. LoadBytes is the
            // way to put data into flash.
            if (r.kind == RegionKind::Flash && !intoFlash) ok = false;
            else r.bytes.Write(at, n, data + done);
        },
        [&](uint64_t) { ok = false; });
    return ok;
}

// Fills flash and ROM as well as RAM, and passes over unbacked bytes without reporting them.
void BoardMemory::FillBytes(uint32_t address, uint32_t count, uint8_t value) {
    NoteWrite(address, count);
    ForEachRun(
        address, count,
        [&](Region& r, uint64_t at, uint64_t, uint64_t n) { std::memset(r.bytes.Materialise(at, n), value, n); },
        [](uint64_t) {});
}

bool BoardMemory::CpuRead(uint32_t address, unsigned size, uint32_t& value) {
    value = 0;
    for (unsigned i = 0; i < size; ++i) {
        Region* b = Find(address + i);
        if (b == nullptr) return false;
        // The lowest address is the lowest byte: 78 56 34 12 gives 0x12345678. After a failure
        // value holds just the bytes before the gap.
        value |= static_cast<uint32_t>(b->bytes.Get(address + i - b->start)) << (8 * i);
    }
    return true;
}

bool BoardMemory::CpuWrite(uint32_t address, unsigned size, uint32_t value) {
    // All bytes are checked before one is written, so an access that runs into unbacked memory
    // changes nothing.
    for (unsigned i = 0; i < size; ++i)
        if (Find(address + i) == nullptr) return false;
    NoteWrite(address, size);
    for (unsigned i = 0; i < size; ++i) {
        Region* b = Find(address + i);
        // A byte in a region the CPU may not write is dropped, and the access still succeeds. The
        // test is per byte, as an access can straddle two regions.
        if (b->cpu_writable) b->bytes.Set(address + i - b->start, static_cast<uint8_t>(value >> (8 * i)));
    }
    return true;
}

}  // namespace zelsim
