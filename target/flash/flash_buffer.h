// The flash sector buffer: a host copy of every flash area and one state
// per sector. Writes into flash areas land in the host copy (the sector is
// read from the device the first time it is touched) and reach the device
// only when the buffer is flushed.
#pragma once

#include <cstdint>

#include "target/flash/flash_state.h"

namespace orv {

// 0 outside every flash area, else 0x80 | the state of the address's
// sector. Sets the route code of the access: 16 inside an area, 0 outside.
int FlashAccessHook(uint32_t address);

// The buffer's copy of a range, cut into pieces that cross neither an 8 KB
// boundary, a sector nor an area. Outside every area nothing happens. An
// Invalid sector is read from the device first; a failed or aborted read
// ends the transfer there (FlashResult tells why): a write drops the rest,
// a read leaves the rest of the caller's buffer as it was. A write that
// changes a sector's bytes marks it Dirty.
void FlashBufferRead(uint32_t address, void* buffer, uint32_t length);
void FlashBufferWrite(uint32_t address, const void* data, uint32_t length);
// 1, 2 or 4 bytes in the target's byte order.
uint32_t FlashBufferReadSized(uint32_t address, int size);
void FlashBufferWriteSized(uint32_t address, uint32_t value, int size);

// Start-up: a host copy per area (an area whose copy cannot be had is
// dropped), every sector Invalid.
void FlashBufferInit();
// Every sector Invalid (INIT, ZF Clear, after a good flush before a run).
void FlashBufferClear();
// Frees the host copies and forgets the buffers (exit; a refused table).
void FlashBufferFree();
// 1 when a sector holds changes that have not reached the device.
int FlashBufferDirty();
// The frame's release of the buffers when the program ends.
void ReleaseFlashBuffers();

// A read of a range inside one area as target memory routes it: Dirty
// sectors from the host copy, the others from the device (Invalid sectors
// are not loaded by a read).
void FlashRoutedRead(uint32_t address, void* buffer, uint32_t length);
// Bytes from address to the end of its area (inside set), else to the start
// of the next area above it (0 when there is none).
uint64_t FlashAreaSpan(uint32_t address, bool& inside);

// The area holding address (-1 outside every area) and, inside it, the
// sector; for the flush and ZF.
int FlashAreaOf(uint32_t address);
bool FlashSectorAt(int area, uint32_t address, SectorSpan& sector);
bool FlashSectorByIndex(int area, uint32_t index, SectorSpan& sector);
uint32_t FlashSectorCount(int area);
// Sets a sector's state.
void FlashMarkSector(int area, uint32_t index, FlashSectorState state);
// The key poll of long flash operations: Esc or Space.
bool FlashAbortKey();

}  // namespace orv
