// Where target memory and the start-up meet the flash sector buffer: the
// routing of accesses inside flash areas, the flash area keys of the
// configuration file, the area table sent to the probe and the write-back
// of unwritten sectors. The flash module fills it in the composition root;
// the defaults are a target without flash areas.
#pragma once

#include <cstdint>
#include <functional>

namespace orv {

struct FlashRouting {
    // True when the address lies in a flash area.
    std::function<bool(uint32_t address)> contains = [](uint32_t) { return false; };
    // Reads from the buffer when the address lies in a Dirty sector (true),
    // else leaves the read to the probe (false).
    std::function<bool(uint32_t address, int size, uint32_t& value)> readDirty =
        [](uint32_t, int, uint32_t&) { return false; };
    std::function<bool(void* buffer, uint32_t address, uint32_t length)> readBlockDirty =
        [](void*, uint32_t, uint32_t) { return false; };
    // Writes into the buffer when the address lies in a flash area (true).
    std::function<bool(uint32_t address, uint32_t value, int size)> write =
        [](uint32_t, uint32_t, int) { return false; };
    std::function<bool(const void* data, uint32_t address, uint32_t length)> writeBlock =
        [](const void*, uint32_t, uint32_t) { return false; };
    // Non-zero after an aborted or failed sector read.
    std::function<int()> result = [] { return 0; };
    // FLASH_MEM2 (an area list) and FLASH_MEM (an area with its device name)
    // from the scan position; the result is the error flag.
    std::function<int()> areaList = [] { return 0; };
    std::function<int()> areaWithDevice = [] { return 0; };
    // Start-up: set up the sector buffers (reinit 0) or mark every sector
    // Invalid (reinit 1).
    std::function<void(int reinit)> buffersStart = [](int) {};
    // Sends the area table to the probe; false when the probe refused it.
    std::function<bool()> sendAreaTable = [] { return true; };
    std::function<void()> dropAreas = [] {};
    // Writes back what the buffer holds (1 before a run, 2 before EXIT and
    // file transfers).
    std::function<void(int mode)> writeBack = [](int) {};
};

}  // namespace orv
