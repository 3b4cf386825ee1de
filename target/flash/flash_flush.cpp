/*
 * Carries changed sectors of the host copy to the devices by sending erase, status, program and
 * abort requests through the probe. FlashFlush looks through the sector states for Dirty ones and
 * hands them one at a time to FlashWriteSector, which programs only after a good erase. The first
 * result other than FlashGood ends the work. The states in the shared FlashState decide what a
 * later flush does: a sector that was not finished keeps its Dirty state and is taken again.
 */
#include "target/flash/flash_flush.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/errors.h"
#include "engine/session_state.h"
#include "target/flash/flash_buffer.h"
#include "target/flash/flash_progress.h"
#include "target/memory/target_memory.h"
#include "target/probe/probe_layer.h"

namespace orv {

namespace {

void Put32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// FlashAbortRequest: u32 0, u32 the operation's address. 0 sent, 9 refused.
int32_t SendAbort(uint32_t address) {
    std::array<uint8_t, 8> request{};
    Put32(request.data() + 4, address);
    return ProbeCheck(ProbeSetData(kDataFlashAbort, request.data(), request.size())) != 0 ? FlashProbeError : 0;
}

// The progress step of a sector's program requests.
uint32_t ProgressStep(uint32_t length) {
    // The step sets how often the progress text appears: a 64 KB sector gets 0x8000 and so two
    // texts, one of 8 KB gets 0x2000 and so one.
    if (length < 8191) return 0x1000;
    if (length < 16383) return 0x2000;
    if (length < 32767) return 0x4000;
    return 0x8000;
}

// Programs one sector from the host copy in requests of at most 1 KB.
int32_t ProgramSector(int area, const SectorSpan& sector) {
    const FlashBuffer& b = Flash().Buffers[area];
    const uint32_t start = b.Start + sector.Offset;
    const uint32_t last = start + sector.Size - 1;
    const uint32_t step = ProgressStep(sector.Size);
    std::vector<uint8_t> request(12 + kFlashWriteMax);
    for (uint32_t done = 0; done < sector.Size;) {
        const uint32_t address = start + done;
        const uint32_t n = std::min(sector.Size - done, kFlashWriteMax);
        // The test is on the device address, not on done, so the texts fall on round addresses:
        // 0x10000 and 0x18000 for 64 KB from 0x10000.
        if (address % step == 0) FlashProgress(FlashMsgSectorWrite, address, last);
        // Header: byte count, a zero word, device address. Only n + 12 bytes are sent, so data
        // left from a longer request before stays behind.
        std::fill(request.begin(), request.begin() + 12, 0);
        Put32(request.data(), n);
        Put32(request.data() + 8, address);
        std::copy_n(b.Copy.get() + sector.Offset + done, n, request.begin() + 12);
        if (ProbeCheck(ProbeSetData(kDataFlashWrite, request.data(), n + 12)) != 0) return FlashProbeError;
        done += n;
        // The key is also looked at after the last request; a stop there leaves the sector Dirty
        // although its bytes were sent.
        if (FlashAbortKey()) {
            const int32_t aborted = SendAbort(address);
            return aborted != 0 ? aborted : FlashAborted;
        }
    }
    FlashLog(start, last, kFlashDoneWrite);
    FlashMarkSector(area, sector.Index, SectorValid);
    return FlashGood;
}

}  // namespace

int32_t FlashProbeErase(uint32_t kind, uint32_t address) {
    std::array<uint8_t, 12> request{};
    Put32(request.data(), kind);
    Put32(request.data() + 8, address);
    if (ProbeCheck(ProbeSetData(kDataFlashErase, request.data(), request.size())) != 0) return FlashProbeError;
    int32_t result = FlashRunning;
    while (result == FlashRunning) {
        std::array<uint8_t, 16> status{};
        if (ProbeCheck(ProbeGetData(kDataFlashStatus, status.data())) != 0) return FlashProbeError;
        // The top byte is widened before the shift, since 0x80 or more moved up 24 places would
        // not fit an int.
        const uint32_t state = status[0] | status[1] << 8 | status[2] << 16 | static_cast<uint32_t>(status[3]) << 24;
        if (state == kFlashStatusDone) result = FlashGood;
        else if (state == kFlashStatusDeviceError) result = FlashDeviceError;
        else if (state != kFlashStatusWorking) result = FlashProbeError;
        // The erase has no time limit but the user's patience.
        else if (FlashAbortKey()) result = FlashAborted;
    }
    // A refused abort replaces the device error or the stop with FlashProbeError.
    if (result == FlashDeviceError || result == FlashAborted) {
        const int32_t aborted = SendAbort(address);
        if (aborted != 0) return aborted;
    }
    return result;
}

int32_t FlashWriteSector(int area, uint32_t index) {
    SectorSpan sector;
    if (!FlashSectorByIndex(area, index, sector)) return FlashAddressError;
    const uint32_t start = Flash().Buffers[area].Start + sector.Offset;
    const uint32_t last = start + sector.Size - 1;
    FlashProgress(FlashMsgSectorErase, start, last);
    const int32_t erased = FlashProbeErase(kEraseSector, start);
    if (erased != FlashGood) return erased;
    FlashLog(start, last, kFlashDoneErase);
    return ProgramSector(area, sector);
}

void FlashFlush(int mode) {
    FlashState& f = Flash();
    if (!f.FlashBufferReady) return;
    // Kept because the last line writes the flag anew: only its value from here and the result
    // remain in it.
    const uint16_t remembered = ErrorFlag();
    int32_t result = FlashGood;
    bool written = false;
    for (int area = 0; area < kFlashMaxAreas && result == FlashGood; ++area) {
        const uint32_t sectors = FlashSectorCount(area);
        for (uint32_t i = 0; i < sectors && result == FlashGood; ++i) {
            if (f.Buffers[area].States[i] != SectorDirty) continue;
            written = true;
            result = FlashWriteSector(area, i);
        }
    }
    f.FlashResult = result;
    // Also after a failure, since an erase may already have changed the device.
    if (written) MemoryChanged();
    FlashShowResult(result);
    if (result != FlashGood && !Runtime().InInterpreter && PendingMessage() == 0)
        PendingMessage() = msg::kVerifyError + 1;
    // Clearing after a failure would lose Dirty data that exists only in the host copy.
    if (mode == 1 && result == FlashGood) FlashBufferClear();
    ErrorFlag() = static_cast<uint16_t>(remembered | result);
}

int32_t FlashEraseArea(int area) {
    const FlashBuffer& b = Flash().Buffers[area];
    const uint32_t last = b.Start + b.Size - 1;
    FlashProgress(FlashMsgChipErase, b.Start, last);
    const uint32_t sectors = FlashSectorCount(area);
    // Done before the erase, so that a failed or stopped one leaves no sector whose copy still
    // counts as equal to the device. Dirty changes are dropped with it.
    for (uint32_t i = 0; i < sectors; ++i) FlashMarkSector(area, i, SectorInvalid);
    int32_t result = FlashGood;
    if (Flash().Maps[area].WholeChipErase) {
        result = FlashProbeErase(kEraseWholeDevice, b.Start);
    } else {
        for (uint32_t i = 0; i < sectors && result == FlashGood; ++i) {
            SectorSpan sector;
            FlashSectorByIndex(area, i, sector);
            result = FlashProbeErase(kEraseSector, b.Start + sector.Offset);
        }
    }
    if (result == FlashGood) FlashLog(b.Start, last, kFlashDoneChipErase);
    return result;
}

}  // namespace orv
