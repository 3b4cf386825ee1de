// A simulated board's I/O port read or set as a little-endian number, the
// way the tests look at what the I/O view wrote or set up what it reads.
#pragma once

#include <cstdint>

#include "zelsim/simulator.h"

namespace orv::testing {

inline uint32_t PortValue(zelsim::Simulator& sim, uint32_t address, unsigned size) {
    uint8_t b[4] = {};
    sim.ports().Read(address, size, b);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

inline void SetPortValue(zelsim::Simulator& sim, uint32_t address, uint32_t value, unsigned size) {
    const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    sim.ports().Write(address, size, b);
}

}  // namespace orv::testing
