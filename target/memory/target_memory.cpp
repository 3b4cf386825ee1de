#include "target/memory/target_memory.h"

#include <cstring>

#include "engine/console/progress.h"
#include "engine/errors.h"
#include "engine/host/runtime_state.h"
#include "engine/session_state.h"
#include "target/memory/flash_routing.h"
#include "target/memory/memory_map.h"
#include "target/probe/probe_layer.h"
#include "target/probe/probe_state.h"
#include "target/run/run_control.h"

namespace orv {

namespace {

// Run control as target memory sees it (tests put a scripted one in its place).
const RunControlAccess& RunAccess() { return Memory().RunControl; }

}  // namespace

namespace {

bool InsideEngine() { return Runtime().InInterpreter != 0; }

// The flash access hook's answer for an address in a Dirty sector.
constexpr int kFlashDirtyRoute = 0x80 | 2;

// True when a flash area begins inside the length bytes from address.
bool FlashWithin(uint32_t address, uint32_t length) {
    bool inside = false;
    const uint64_t toNext = S().flash.span(address, inside);
    return inside || (toNext != 0 && toNext < length);
}

// A write cut at the areas' edges; a sector that cannot be read from the
// device (the user stopped it, or the probe failed) ends the write there.
// probePiece writes a piece that lies outside every flash area.
template <class ProbePiece>
void WriteAcrossAreas(const uint8_t* data, uint32_t address, uint32_t length, ProbePiece probePiece) {
    const FlashRouting& flash = S().flash;
    ForEachAreaPiece(address, length, [&](uint32_t at, uint32_t done, uint32_t n, bool inFlash) {
        if (!inFlash) {
            probePiece(data + done, at, n);
            return true;
        }
        flash.write(at, data + done, n);
        return flash.result() == 0;
    });
}

void WriteAcrossAreas(const uint8_t* data, uint32_t address, uint32_t length) {
    WriteAcrossAreas(data, address, length,
                     [](const uint8_t* bytes, uint32_t at, uint32_t n) { ProbeWriteBlock(bytes, at, n); });
}

void NoteRefused(std::vector<AddressRun>& refused, uint32_t address) {
    if (!refused.empty() && refused.back().Start + refused.back().Size == address) {
        ++refused.back().Size;
        return;
    }
    refused.push_back({address, 1});
}

// A piece the probe refused may lie partly in memory (at the end of the
// board's RAM): byte by byte, the bytes that go in are written and the others
// are named.
void WritePieceNoting(const uint8_t* bytes, uint32_t at, uint32_t n, std::vector<AddressRun>& refused) {
    if (ProbeWriteUnits(at, n, 4, bytes) == 0) return;
    for (uint32_t i = 0; i < n; ++i)
        if (ProbeWriteUnits(at + i, 1, 1, bytes + i) != 0) NoteRefused(refused, at + i);
}

uint8_t CachedByte(uint32_t address) {
    MemoryState& m = Memory();
    if (m.ReadCacheBase != kReadCacheInvalid && address - m.ReadCacheBase < kReadCacheSize)
        return m.ReadCache[address - m.ReadCacheBase];
    const uint32_t base = address & ~static_cast<uint32_t>(kReadCacheSize - 1);
    ReadTargetBlock(m.ReadCache.data(), base, kReadCacheSize);
    m.ReadCacheBase = base;
    return m.ReadCache[address - base];
}

// A multi-byte value of a running target from cached bytes, little-endian.
uint32_t CachedValue(uint32_t address, int size) {
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | CachedByte(address + static_cast<uint32_t>(i));
    return v;
}

// Writes of a running target go byte by byte, lowest address first, with
// the target paused. One pause holds the whole value: the resume writes the
// flash buffer back, so a pause for each byte would erase and program a
// flash sector once for each byte.
void WriteSized(uint32_t address, uint32_t value, int size) {
    InvalidateReadCache();
    if (!IsMapped(address)) return;
    if (!RunAccess().running()) {
        TargetWrite(address, value, size);
        return;
    }
    RunAccess().pause();
    for (int i = 0; i < size; ++i) TargetWrite(address + static_cast<uint32_t>(i), static_cast<uint8_t>(value >> (8 * i)), 1);
    RunAccess().resume();
}

uint32_t ReadSizedChecked(uint32_t address, int size) {
    const uint32_t ones = size == 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1;
    if (!IsMapped(address)) return ones;
    if (RunAccess().running()) return CachedValue(address, size);
    return TargetRead(address, size);
}

// A read made for the window side (a list window, the evaluator of a watch
// line) leaves no map error behind for the next engine command.
uint32_t ReadSized(uint32_t address, int size) {
    if (InsideEngine()) return ReadSizedChecked(address, size);
    return WithWindowMapStatus([&] { return ReadSizedChecked(address, size); });
}

void Verify(uint32_t address, uint32_t value, int size) {
    MemoryChanged();
    MemoryState& m = Memory();
    if (!m.VerifySetting || m.RouteCode == kRouteFlash) return;
    const uint32_t mask = size == 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1;
    if ((ReadSized(address, size) & mask) != (value & mask)) ErrorFlag() = 1;
}

}  // namespace

uint8_t ReadTargetByte(uint32_t address) { return static_cast<uint8_t>(ReadSized(address, 1)); }
uint16_t ReadTargetHalf(uint32_t address) { return TargetHalf(static_cast<uint16_t>(ReadSized(address, 2))); }
uint32_t ReadTargetWord(uint32_t address) { return TargetWord(ReadSized(address, 4)); }

void WriteTargetByte(uint32_t address, uint8_t value) { WriteSized(address, value, 1); }
void WriteTargetHalf(uint32_t address, uint16_t value) { WriteSized(address, TargetHalf(value), 2); }
void WriteTargetWord(uint32_t address, uint32_t value) { WriteSized(address, TargetWord(value), 4); }

void WriteTargetByteVerified(uint32_t address, uint8_t value) {
    WriteTargetByte(address, value);
    Verify(address, value, 1);
}
void WriteTargetHalfVerified(uint32_t address, uint16_t value) {
    WriteTargetHalf(address, value);
    Verify(address, value, 2);
}
void WriteTargetWordVerified(uint32_t address, uint32_t value) {
    WriteTargetWord(address, value);
    Verify(address, value, 4);
}

void ReadTargetBlock(void* buffer, uint32_t address, uint32_t length) {
    length &= 0xFFFF;
    if (!RunAccess().running()) {
        TargetReadBlock(buffer, address, length);
        return;
    }
    const MemoryState& m = Memory();
    const uint64_t offset = static_cast<uint64_t>(address) - m.LiveReadBase;
    if (address >= m.LiveReadBase && offset + length <= kLiveReadSize) {
        TargetReadBlock(buffer, address, length);
        return;
    }
    if (!InsideEngine()) {
        std::memset(buffer, 0xFF, length);
        return;
    }
    RunAccess().pause();
    TargetReadBlock(buffer, address, length);
    RunAccess().resume();
}

void WriteTargetBlock(const void* data, uint32_t address, uint32_t length) {
    length &= 0xFFFF;
    if (length == 0) return;
    InvalidateReadCache();
    const bool running = RunAccess().running();
    if (running) RunAccess().pause();
    TargetWriteBlock(data, address, length);
    if (running) RunAccess().resume();
}

void WriteTargetBlockNoting(const void* data, uint32_t address, uint32_t length, std::vector<AddressRun>& refused) {
    length &= 0xFFFF;
    if (length == 0 || ProgressCancelled()) return;
    InvalidateReadCache();
    const bool running = RunAccess().running();
    if (running) RunAccess().pause();
    WriteAcrossAreas(static_cast<const uint8_t*>(data), address, length,
                     [&](const uint8_t* bytes, uint32_t at, uint32_t n) { WritePieceNoting(bytes, at, n, refused); });
    if (running) RunAccess().resume();
}

uint32_t TargetRead(uint32_t address, int size) {
    MemoryState& m = Memory();
    const FlashRouting& flash = S().flash;
    const int route = flash.accessHook(address);
    m.RouteCode = route != 0 ? kRouteFlash : 0;
    // Only a Dirty sector holds what the device does not; the others are
    // read from the device itself.
    if (route == kFlashDirtyRoute) {
        uint8_t bytes[4] = {};
        flash.read(address, bytes, static_cast<uint32_t>(size));
        uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i) v = v << 8 | bytes[i];
        return v;
    }
    switch (size) {
    case 1: return ProbeReadByte(address);
    case 2: return ProbeReadHalf(address);
    default: return ProbeReadWord(address);
    }
}

void TargetWrite(uint32_t address, uint32_t value, int size) {
    MemoryState& m = Memory();
    const int route = S().flash.accessHook(address);
    m.RouteCode = route != 0 ? kRouteFlash : 0;
    if (route != 0 || FlashWithin(address, static_cast<uint32_t>(size))) {
        uint8_t bytes[4];
        for (int i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
        WriteAcrossAreas(bytes, address, static_cast<uint32_t>(size));
        return;
    }
    switch (size) {
    case 1: ProbeWriteByte(address, static_cast<uint8_t>(value)); break;
    case 2: ProbeWriteHalf(address, static_cast<uint16_t>(value)); break;
    default: ProbeWriteWord(address, value); break;
    }
}

int TargetReadBlock(void* buffer, uint32_t address, uint32_t length) {
    if (ProgressCancelled()) return 1;
    const FlashRouting& flash = S().flash;
    auto* out = static_cast<uint8_t*>(buffer);
    ForEachAreaPiece(address, length, [&](uint32_t at, uint32_t done, uint32_t n, bool inFlash) {
        if (inFlash)
            flash.read(at, out + done, n);
        else
            ProbeReadBlock(out + done, at, n);
        return true;
    });
    return 0;
}

int TargetWriteBlock(const void* data, uint32_t address, uint32_t length) {
    if (ProgressCancelled()) return 1;
    WriteAcrossAreas(static_cast<const uint8_t*>(data), address, length);
    return 0;
}

void ForEachAreaPiece(uint32_t address, uint32_t length, const AreaPiece& piece) {
    const FlashRouting& flash = S().flash;
    for (uint32_t done = 0; done < length;) {
        const uint32_t at = address + done;
        bool inside = false;
        const uint64_t span = flash.span(at, inside);
        uint32_t n = length - done;
        if (span != 0 && span < n) n = static_cast<uint32_t>(span);
        if (!piece(at, done, n, inside)) return;
        done += n;
    }
}

void InvalidateReadCache() { Memory().ReadCacheBase = kReadCacheInvalid; }

void MemoryChanged() {}

void AfterTargetCommand() {
    InvalidateReadCache();
    Probe().ProbeAccessFailed = 0;
}

}  // namespace orv
