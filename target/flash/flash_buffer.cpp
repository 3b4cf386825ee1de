/*
 * Serves reads and writes of flash addresses from a host copy that is filled sector by sector on
 * first use. FindArea resolves an address to an area, PieceAt cuts a transfer into pieces, and
 * Loaded fetches a piece's sector through LoadSector if it is Invalid. FlashRoutedRead goes
 * another way: it loads no sector and takes only Dirty ones from the copy. FlashResult,
 * CurrentFlashArea and DistanceToAreaEnd are shared state that these calls overwrite.
 * FlashBufferInit has to run first, since until then no address belongs to an area.
 */
#include "target/flash/flash_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/host/runtime_state.h"
#include "engine/session_state.h"
#include "target/flash/flash_progress.h"
#include "engine/console/progress.h"
#include "target/probe/probe_layer.h"

namespace orv {

namespace {

// An index out of range and a slot of size 0 both give null, so callers need one test for "no such
// area".
FlashBuffer* BufferOf(int area) {
    if (area < 0 || area >= kFlashMaxAreas) return nullptr;
    FlashBuffer& b = Flash().Buffers[area];
    return b.Size != 0 ? &b : nullptr;
}

// Indexes without a check: the area must already have passed BufferOf.
uint32_t DevicesOf(int area) {
    const FlashBuffer& b = Flash().Buffers[area];
    return DevicesSideBySide(b.BusWidth, b.ChipWidth);
}

// One unsigned comparison covers both ends: an address below Start wraps to a huge difference and
// fails. With Start 0x100000 and Size 0x80000, 0x17FFFF is inside and 0x180000 is not.
bool Inside(const FlashBuffer& b, uint32_t address) { return address - b.Start < b.Size; }

// The area holding address; on the way the distance to the nearest area
// above it is noted (0 when there is none).
int FindArea(uint32_t address, uint64_t* toNextArea) {
    FlashState& f = Flash();
    if (!f.FlashBufferReady) return -1;
    // Consecutive accesses mostly hit the same area, so it is tried first. A caller that wants the
    // distance takes the full search.
    if (!toNextArea) {
        const FlashBuffer* b = BufferOf(f.CurrentFlashArea);
        if (b && Inside(*b, address)) {
            f.DistanceToAreaEnd = b->Start + b->Size - address;
            return f.CurrentFlashArea;
        }
    }
    // 0 can stand for "none yet" because an area above the address is at least one byte away.
    uint64_t nearest = 0;
    for (int i = 0; i < kFlashMaxAreas; ++i) {
        const FlashBuffer* b = BufferOf(i);
        if (!b) continue;
        if (Inside(*b, address)) {
            f.CurrentFlashArea = i;
            f.DistanceToAreaEnd = b->Start + b->Size - address;
            return i;
        }
        if (b->Start > address) {
            const uint64_t d = b->Start - address;
            if (nearest == 0 || d < nearest) nearest = d;
        }
    }
    // Written only when the search finds no area. On a hit, or before the buffer is ready, the
    // caller's value stays, so callers set it to 0 beforehand.
    if (toNextArea) *toNextArea = nearest;
    return -1;
}

// Area and index must come from a successful sector lookup; neither is checked here.
uint8_t& StateOf(int area, uint32_t index) { return Flash().Buffers[area].States[index]; }

// Reads a sector from the device into the host copy: Valid when it worked,
// Invalid (with FlashResult 3 or 9) when the user stopped it or the probe
// failed.
void LoadSector(int area, const SectorSpan& sector) {
    // Success leaves FlashResult untouched, so the caller must have set it to FlashGood before, as
    // the two transfer loops do.
    FlashState& f = Flash();
    FlashBuffer& b = f.Buffers[area];
    const uint32_t start = b.Start + sector.Offset;
    const uint32_t last = start + sector.Size - 1;
    f.ReadDone = 0;
    f.ReadTotal = sector.Size;
    FlashProgress(FlashMsgSectorRead, start, last);
    for (uint32_t done = 0; done < sector.Size;) {
        const uint32_t n = std::min(sector.Size - done, kFlashReadPiece);
        if (ProbeReadBlock(b.Copy.get() + sector.Offset + done, start + done, n) != 0) {
            f.FlashResult = FlashProbeError;
            return;
        }
        done += n;
        f.ReadDone = done;
        FlashReadProgress(start, last);
        // Polled after each piece, the last one included. A stop there still leaves the sector
        // Invalid, and the next access reads it again from its beginning.
        if (FlashAbortKey()) {
            FlashProgress(FlashMsgAborted);
            f.FlashResult = FlashAborted;
            return;
        }
    }
    // The state changes only once the whole sector has arrived, so a partly filled copy is never
    // taken for good.
    StateOf(area, sector.Index) = SectorValid;
    FlashLog(start, last, kFlashDoneRead);
}

// One piece of a buffer transfer: it stays inside one 8 KB block, one
// sector and one area. A piece outside every area has area -1 and runs to
// the next area (or the end of the transfer).
struct Piece {
    int area = -1;
    SectorSpan sector;
    uint32_t length = 0;
};

Piece PieceAt(uint32_t address, uint32_t left) {
    Piece p;
    uint64_t toNext = 0;
    p.area = FindArea(address, &toNext);
    // With 8 KB blocks, a transfer of 0x300 bytes at 0x1F00 first gets a piece of 0x100 and goes
    // on at 0x2000. A piece holds at least one byte while something is left, so the loops always
    // advance.
    uint64_t room = kFlashPiece - address % kFlashPiece;
    if (p.area >= 0 && FlashSectorAt(p.area, address, p.sector)) {
        const uint32_t offset = address - Flash().Buffers[p.area].Start;
        room = std::min<uint64_t>(room, p.sector.Offset + uint64_t{p.sector.Size} - offset);
    } else {
        // An address in an area but in no sector of its map is handled like one outside.
        p.area = -1;
        if (toNext != 0) room = std::min(room, toNext);
    }
    p.length = static_cast<uint32_t>(std::min<uint64_t>(room, left));
    return p;
}

// Makes the piece's sector loaded; false when it could not be read.
bool Loaded(const Piece& p) {
    // Valid and Dirty sectors must not be read again: for a Dirty one that would overwrite changes
    // not yet flushed.
    if (StateOf(p.area, p.sector.Index) != SectorInvalid) return true;
    LoadSector(p.area, p.sector);
    return Flash().FlashResult == FlashGood;
}

}  // namespace

// The route of a read inside one area: Dirty sectors from the host copy,
// the others (one probe transfer per run of them) from the device.
void FlashRoutedRead(uint32_t address, void* buffer, uint32_t length) {
    auto* out = static_cast<uint8_t*>(buffer);
    // The device run collected so far but not yet read. Sectors Invalid, Valid, Dirty, Valid thus
    // cost two probe transfers: one for the first two, one for the last.
    uint32_t deviceFrom = 0, deviceLength = 0;
    auto readDevice = [&] {
        if (deviceLength) ProbeReadBlock(out + (deviceFrom - address), deviceFrom, deviceLength);
        deviceLength = 0;
    };
    for (uint32_t done = 0; done < length;) {
        const uint32_t at = address + done;
        const int area = FindArea(at, nullptr);
        SectorSpan sector;
        // Outside a known sector the whole remainder goes to the device; inside one it is cut at
        // the sector's end.
        uint32_t n = length - done;
        bool dirty = false;
        if (area >= 0 && FlashSectorAt(area, at, sector)) {
            const FlashBuffer& b = Flash().Buffers[area];
            n = std::min<uint32_t>(n, b.Start + sector.Offset + sector.Size - at);
            dirty = b.States[sector.Index] == SectorDirty;
            if (dirty) std::memcpy(out + done, b.Copy.get() + (at - b.Start), n);
        }
        if (!dirty) {
            if (deviceLength == 0) deviceFrom = at;
            deviceLength += n;
        } else {
            // A Dirty sector breaks the run, so the part before it has to be fetched now.
            readDevice();
        }
        done += n;
    }
    // Fetches the run that was still open when the range ended.
    readDevice();
}

uint64_t FlashAreaSpan(uint32_t address, bool& inside) {
    uint64_t toNext = 0;
    // Passing the pointer makes FindArea search for the next area too. On a hit it has set
    // DistanceToAreaEnd, which is read below.
    const int area = FindArea(address, &toNext);
    inside = area >= 0;
    return inside ? Flash().DistanceToAreaEnd : toNext;
}

int FlashAreaOf(uint32_t address) { return FindArea(address, nullptr); }

bool FlashSectorAt(int area, uint32_t address, SectorSpan& sector) {
    const FlashBuffer* b = BufferOf(area);
    // The order matters: the null test guards DevicesOf and Maps, and the final test ensures that
    // the index fits States for callers that use it directly.
    return b && Inside(*b, address) &&
           SectorAtOffset(Flash().Maps[area], DevicesOf(area), address - b->Start, sector) &&
           sector.Index < b->States.size();
}

bool FlashSectorByIndex(int area, uint32_t index, SectorSpan& sector) {
    const FlashBuffer* b = BufferOf(area);
    return b && index < b->States.size() && SectorByIndex(Flash().Maps[area], DevicesOf(area), index, sector);
}

uint32_t FlashSectorCount(int area) {
    const FlashBuffer* b = BufferOf(area);
    return b ? static_cast<uint32_t>(b->States.size()) : 0;
}

void FlashMarkSector(int area, uint32_t index, FlashSectorState state) {
    if (FlashBuffer* b = BufferOf(area); b && index < b->States.size()) b->States[index] = state;
}

bool FlashAbortKey() {
    // The keyboard is the engine's: the window side reading a sector has its
    // progress dialog to stop it.
    if (!Runtime().InInterpreter) return ProgressCancelled();
    // Has to stay alive while GetKey runs, so it is a named local and not a temporary.
    const KeyPollScope spaceStops(Input().SpaceStopsDepth);
    const int key = GetKey();
    return key == 27 || key == ' ';
}

int FlashAccessHook(uint32_t address) {
    const int area = FindArea(address, nullptr);
    // Set on both paths, so a route left by an earlier access cannot linger.
    Memory().RouteCode = area >= 0 ? kRouteFlash : 0;
    if (area < 0) return 0;
    SectorSpan sector;
    // 0x80 alone says "flash, but no sector here". The bit also keeps the result nonzero whatever
    // the state's value is.
    if (!FlashSectorAt(area, address, sector)) return 0x80;
    return 0x80 | StateOf(area, sector.Index);
}

void FlashBufferWrite(uint32_t address, const void* data, uint32_t length) {
    const auto* in = static_cast<const uint8_t*>(data);
    FlashState& f = Flash();
    for (uint32_t done = 0; done < length;) {
        const Piece p = PieceAt(address + done, length - done);
        // Reset for each piece because Loaded judges a sector read by this field; an old failure
        // would otherwise end the transfer.
        f.FlashResult = FlashGood;
        if (p.area >= 0) {
            if (!Loaded(p)) return;
            FlashBuffer& b = f.Buffers[p.area];
            uint8_t* copy = b.Copy.get() + (address + done - b.Start);
            // An unchanged write leaves the sector as it is.
            if (std::memcmp(copy, in + done, p.length) != 0) {
                std::memcpy(copy, in + done, p.length);
                StateOf(p.area, p.sector.Index) = SectorDirty;
            }
        }
        done += p.length;
    }
}

void FlashBufferRead(uint32_t address, void* buffer, uint32_t length) {
    auto* out = static_cast<uint8_t*>(buffer);
    FlashState& f = Flash();
    for (uint32_t done = 0; done < length;) {
        const Piece p = PieceAt(address + done, length - done);
        f.FlashResult = FlashGood;
        if (p.area >= 0) {
            if (!Loaded(p)) return;
            const FlashBuffer& b = f.Buffers[p.area];
            std::memcpy(out + done, b.Copy.get() + (address + done - b.Start), p.length);
        }
        done += p.length;
    }
}

uint32_t FlashBufferReadSized(uint32_t address, int size) {
    // Zeroed first, so bytes that a failed read does not deliver count as 0. Size must not exceed
    // 4.
    uint8_t bytes[4] = {};
    FlashBufferRead(address, bytes, static_cast<uint32_t>(size));
    uint32_t v = 0;
    // Goes from the highest byte down: 78 56 34 12 in memory gives 0x12345678.
    for (int i = size - 1; i >= 0; --i) v = v << 8 | bytes[i];
    return v;
}

void FlashBufferWriteSized(uint32_t address, uint32_t value, int size) {
    uint8_t bytes[4];
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    FlashBufferWrite(address, bytes, static_cast<uint32_t>(size));
}

void FlashBufferInit() {
    FlashState& f = Flash();
    // Packs the areas that got a copy to the front. With three areas and no memory for the second,
    // the third moves to slot 1. kept never passes i, so no entry is overwritten before it is
    // read.
    int kept = 0;
    for (int i = 0; i < f.AreaCount; ++i) {
        const FlashArea& a = f.Areas[i];
        // The nothrow form gives null instead of an exception, which lets the remaining areas
        // carry on.
        std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[a.Size]);
        if (!copy) continue;  // the area is dropped from the table
        f.Areas[kept] = a;
        f.Maps[kept] = f.Maps[i];
        FlashBuffer& b = f.Buffers[kept];
        b.Start = a.Start;
        b.Size = a.Size;
        b.Copy = std::move(copy);
        // The new copy holds no meaningful bytes yet; starting Invalid forces a device read before
        // they are used.
        b.States.assign(SectorCountOf(f.Maps[kept]), SectorInvalid);
        b.ChipWidth = a.ChipWidth;
        b.BusWidth = a.BusWidth;
        ++kept;
    }
    for (int i = kept; i < kFlashMaxAreas; ++i) {
        f.Areas[i] = FlashArea{};
        f.Maps[i] = FlashSectorMap{};
    }
    f.AreaCount = kept;
    f.CurrentFlashArea = 0;
    f.FlashBufferReady = true;
}

// Discards unflushed changes as well, since a Dirty sector turns Invalid like the others. The host
// memory stays allocated.
void FlashBufferClear() {
    for (FlashBuffer& b : Flash().Buffers) std::fill(b.States.begin(), b.States.end(), SectorInvalid);
}

void FlashBufferFree() {
    FlashState& f = Flash();
    // Assigning an empty buffer releases the copy and sets the size to 0, so BufferOf rejects the
    // slot. Areas and Maps are kept.
    for (FlashBuffer& b : f.Buffers) b = FlashBuffer{};
    f.FlashBufferReady = false;
    f.CurrentFlashArea = 0;
}

int FlashBufferDirty() {
    for (const FlashBuffer& b : Flash().Buffers)
        if (std::find(b.States.begin(), b.States.end(), SectorDirty) != b.States.end()) return 1;
    return 0;
}

void ReleaseFlashBuffers() { FlashBufferFree(); }

}  // namespace orv
