// Flash memory as the rest of the core reaches it (the Session's member
// flash): the routing of target memory accesses inside flash areas, the
// flash keys of the configuration file, the start-up of the sector buffers,
// and the flushes before a run, after memory changes and at EXIT. The flash
// module fills it in the composition root (InstallFlashModule); the defaults
// are a board without flash: no address lies in a flash area and there is
// nothing to flush.
#pragma once

#include <cstdint>

namespace orv {

struct FlashRouting {
    // --- routing of target memory ---------------------------------------------
    // FlashAccessHook: 0 outside every flash area, else 0x80 | the state of
    // the address's sector (Invalid 0, Valid 1, Dirty 2).
    int (*accessHook)(uint32_t address) = [](uint32_t) { return 0; };
    // Bytes from address to the end of its area (inside set) or to the start
    // of the next area above it (inside clear; 0 when there is none).
    uint64_t (*span)(uint32_t address, bool& inside) = [](uint32_t, bool& inside) -> uint64_t {
        inside = false;
        return 0;
    };
    // A range inside one area: Dirty sectors from the host copy, the others
    // from the device.
    void (*read)(uint32_t address, void* buffer, uint32_t length) = [](uint32_t, void*, uint32_t) {};
    // FlashBufferWrite for a range inside one area.
    void (*write)(uint32_t address, const void* data, uint32_t length) = [](uint32_t, const void*, uint32_t) {};
    // FlashResult: non-zero after a failed or aborted sector read.
    int32_t (*result)() = [] { return int32_t{0}; };

    // --- configuration file and start-up ---------------------------------------
    // FLASH_MEM (an area with a device name) and FLASH_MEM2 (an area from a
    // list of sector runs), read at the scan position: 0 good, 1 bad line.
    // Without flash the keys are accepted and have no effect.
    int (*defineArea)() = [] { return 0; };
    int (*defineAreaList)() = [] { return 0; };
    // Start-up: the sector buffers set up (reinit 0) or every sector marked
    // Invalid (reinit 1); then the area table sent to the probe (0, or 9
    // when the probe refused it: the areas and buffers are dropped).
    void (*startBuffers)(int reinit) = [](int) {};
    int (*sendAreaTable)() = [] { return 0; };

    // --- flushing and shutdown --------------------------------------------------
    // FlashFlush: mode 1 before a go or step, mode 2 after memory changes, at
    // EXIT and for ZF Flush. A failure is or'd into the command's error flag.
    void (*flush)(int mode) = [](int) {};
    // FlashBufferDirty: 1 when sectors hold changes the device has not got.
    int (*dirty)() = [] { return 0; };
    // ReleaseFlashBuffers: the host copies freed when the program ends.
    void (*release)() = [] {};
};

}  // namespace orv
