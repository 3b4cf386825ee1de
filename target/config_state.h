// What the target configuration file and the probe's identification told
// the target side at the last start or INIT.
#pragma once

#include <cstdint>

namespace orv {

struct TargetConfigState {
    uint32_t InitPcValue = 0;
    uint16_t InitPcGiven = 0;
    uint32_t InitSpValue = 0;
    uint16_t InitSpGiven = 0;
    uint32_t IoBaseAddress = 0;
    uint16_t IoBaseGiven = 0;
    uint16_t CpuCode = 0;
    uint16_t ProbeUnitType = 0;
    // Set once the flash area table went to the probe: later FLASH_MEM lines
    // are accepted and ignored.
    uint16_t FlashTableSent = 0;
};

TargetConfigState& TargetConfig();

}  // namespace orv
