// State of flash programming: the flash areas from the configuration file
// with their sector maps, the sector buffer (a host copy of every area with
// one state per sector) and the result of the last flash operation; and the
// window side's progress dialog as the module reaches it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "target/flashdev/sector_map.h"

namespace orv {

inline constexpr int kFlashMaxAreas = 8;
inline constexpr uint32_t kFlashAreaRecordSize = 64;
inline constexpr uint32_t kFlashAreaTableSize = 1028;
// Buffer writes and reads go in pieces that never cross an 8 KB boundary of
// the address space.
inline constexpr uint32_t kFlashPiece = 8192;
// A sector is read from the device in pieces of at most this many bytes.
inline constexpr uint32_t kFlashReadPiece = 4096;
// Bytes of one program request.
inline constexpr uint32_t kFlashWriteMax = 1024;

// Probe data codes of the flash requests.
inline constexpr int32_t kDataFlashTable = 22;
inline constexpr int32_t kDataFlashWrite = 23;
inline constexpr int32_t kDataFlashErase = 24;
inline constexpr int32_t kDataFlashStatus = 25;
inline constexpr int32_t kDataFlashAbort = 26;

// Erase kinds and the states the flash status reports.
inline constexpr uint32_t kEraseWholeDevice = 0;
inline constexpr uint32_t kEraseSector = 1;
inline constexpr uint32_t kFlashStatusWorking = 0;
inline constexpr uint32_t kFlashStatusDone = 1;
inline constexpr uint32_t kFlashStatusDeviceError = 2;

enum FlashSectorState : uint8_t {
    SectorInvalid = 0,  // the host copy is not loaded
    SectorValid = 1,    // the host copy equals the device
    SectorDirty = 2,    // the host copy was changed
};

// FlashResult: the result of the last probe flash operation.
enum FlashResultCode : int32_t {
    FlashRunning = -1,
    FlashGood = 0,
    FlashAddressError = 1,
    FlashDeviceError = 2,
    FlashAborted = 3,
    FlashProbeError = 9,
};

// One flash area as the probe's table holds it (64 bytes on the wire).
struct FlashArea {
    uint32_t Type = 0;        // ATYPE
    uint32_t Start = 0;
    uint32_t Size = 0;        // bytes
    uint32_t ChipWidth = 0;   // bytes: 1 or 2
    uint32_t BusWidth = 0;    // bytes: 1, 2 or 4
};

// The host copy of one area. Size 0: no area.
struct FlashBuffer {
    uint32_t Start = 0;
    uint32_t Size = 0;
    std::unique_ptr<uint8_t[]> Copy;
    std::vector<uint8_t> States;  // one FlashSectorState per sector
    uint32_t ChipWidth = 0;
    uint32_t BusWidth = 0;
};

// The window side's progress dialog for flash texts, filled in by a window
// side that has one (a Session member). Empty: the texts go to the status
// line.
struct FlashProgressView {
    // Puts the text into a transfer's progress dialog that is open; false
    // when none is.
    bool (*intoOpenDialog)(std::string_view text) = nullptr;
    // A sector read made for the window side: opens the "Flash ROM Read"
    // dialog at the first call and shows the percentage with the text; done
    // sets 100 percent, shows the text and closes it. A percent below 0
    // leaves the bar where it is.
    void (*sectorRead)(int percent, std::string_view text, bool done) = nullptr;
};

struct FlashState {
    // Areas from the configuration file and their sector maps.
    int AreaCount = 0;
    std::array<FlashArea, kFlashMaxAreas> Areas{};
    std::array<FlashSectorMap, kFlashMaxAreas> Maps{};

    // The sector buffer.
    std::array<FlashBuffer, kFlashMaxAreas> Buffers{};
    bool FlashBufferReady = false;
    int CurrentFlashArea = 0;
    uint32_t DistanceToAreaEnd = 0;
    int32_t FlashResult = FlashGood;
    uint32_t ReadDone = 0;    // bytes of the sector read in progress
    uint32_t ReadTotal = 0;
};

FlashState& Flash();

}  // namespace orv
