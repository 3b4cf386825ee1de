// Every read and write of target memory: checked against the memory map,
// cached while the target runs, routed to the flash buffer inside flash
// areas and to the probe everywhere else, verified on request.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "target/memory/memory_state.h"

namespace orv {

// Byte order of the target (little-endian like the host: identity).
inline uint16_t TargetHalf(uint16_t v) { return v; }
inline uint32_t TargetWord(uint32_t v) { return v; }

// Mapped, cached accesses. Outside the map a read gives all ones and a
// write is dropped; both set MapStatus 3. Only the first byte's address of
// a multi-byte access is checked.
uint8_t ReadTargetByte(uint32_t address);
uint16_t ReadTargetHalf(uint32_t address);
uint32_t ReadTargetWord(uint32_t address);
void WriteTargetByte(uint32_t address, uint8_t value);
void WriteTargetHalf(uint32_t address, uint16_t value);
void WriteTargetWord(uint32_t address, uint32_t value);

// The plain write, the memory-changed hook, then (verify on, not routed to
// the flash buffer) a read back: ErrorFlag 1 when it differs.
void WriteTargetByteVerified(uint32_t address, uint8_t value);
void WriteTargetHalfVerified(uint32_t address, uint16_t value);
void WriteTargetWordVerified(uint32_t address, uint32_t value);

// Blocks of up to 65,535 bytes (the length is a 16-bit count); no map check.
// A running target is paused for the transfer when the engine asks; the
// window side gets 0xFF bytes outside the live-read window instead.
void ReadTargetBlock(void* buffer, uint32_t address, uint32_t length);
void WriteTargetBlock(const void* data, uint32_t address, uint32_t length);

// A stretch of target addresses.
struct AddressRun {
    uint32_t Start = 0;
    uint32_t Size = 0;
};
// WriteTargetBlock for a transfer that sums up its own failures: a write the
// probe refuses reports nothing, and the bytes it could not write are added
// to refused (a run that continues the last one lengthens it).
void WriteTargetBlockNoting(const void* data, uint32_t address, uint32_t length, std::vector<AddressRun>& refused);

// Routing layer below the checks. Inside a flash area a sized access goes
// by the sector of its first byte: reads come from the buffer only in a
// Dirty sector, writes always go to the buffer. Blocks and writes that run
// into or out of an area are cut at its edges, so that the buffer gets
// every byte inside an area and the probe every other.
uint32_t TargetRead(uint32_t address, int size);
void TargetWrite(uint32_t address, uint32_t value, int size);
// 1 when the transfer was cancelled, else 0.
int TargetReadBlock(void* buffer, uint32_t address, uint32_t length);
int TargetWriteBlock(const void* data, uint32_t address, uint32_t length);

// Walks a range in pieces that lie wholly inside one flash area or wholly
// outside every area: piece gets the piece's address, its offset into the
// range, its length and whether it lies in an area; false from it ends the
// walk. Without flash areas the range is one piece.
using AreaPiece = std::function<bool(uint32_t at, uint32_t offset, uint32_t length, bool inFlash)>;
void ForEachAreaPiece(uint32_t address, uint32_t length, const AreaPiece& piece);

// Fills count bytes from address with the pattern of the values (unit code
// 0 byte, 1 half, 2 word; at most 16 values): 0 success, 1 probe error.
int TargetFill(uint32_t address, uint32_t count, int valueCount, const uint32_t* values, int unitCode);

// Drops the cached bytes of a running target.
void InvalidateReadCache();
// Called after loads and memory changes; nothing listens yet.
void MemoryChanged();

// After every engine command: cache invalid, access-failure flag clear.
void AfterTargetCommand();

// Keeps the map status of its scope's start: reads on the side (the window
// side's, the stack walk's) leave no map error behind for the next command.
class MapStatusKeeper {
public:
    MapStatusKeeper() : saved_(Memory().MapStatus) {}
    ~MapStatusKeeper() { Memory().MapStatus = saved_; }
    MapStatusKeeper(const MapStatusKeeper&) = delete;
    MapStatusKeeper& operator=(const MapStatusKeeper&) = delete;

private:
    uint16_t saved_;
};

// Runs work for the window side: a map error it causes is not left behind
// for the next engine command.
template <class F>
auto WithWindowMapStatus(F&& work) -> decltype(work()) {
    const MapStatusKeeper keep;
    return work();
}

}  // namespace orv
