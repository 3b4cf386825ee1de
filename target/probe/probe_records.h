// The address record the probe library's memory and port calls take, shared
// by the files of the probe layer.
#pragma once

#include <cstdint>
#include <cstring>

#include "zel.h"

namespace orv {

inline void ProbeAddressRecord(uint8_t* record, uint16_t unit, uint32_t address) {
    std::memset(record, 0, ZEL_ADDR_SIZE);
    zel_put16(record, ZEL_ADDR_UNIT, unit);
    zel_put32(record, ZEL_ADDR_ADDRESS, address);
}

}  // namespace orv
