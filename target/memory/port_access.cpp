// I/O port reads and writes of 1, 2, 4 and 8 bytes through the probe.
#include <algorithm>
#include <cstring>

#include "engine/session_state.h"
#include "target/memory/target_memory.h"
#include "target/probe/probe_layer.h"
#include "target/probe/probe_state.h"
#include "target/registers/register_table.h"
#include "zel.h"

namespace orv {

namespace {

// The probe's bytes in host order; reversed only for a big-endian target.
void ToHostOrder(uint8_t* bytes, int width) {
    // Reverses in place: with the flag set, 12 34 56 78 becomes 78 56 34 12.
    if (Memory().TargetBigEndian) std::reverse(bytes, bytes + width);
}

void In(uint32_t port, int width, uint8_t* bytes) {
    // Bytes the probe does not fill read as 0.
    std::memset(bytes, 0, static_cast<size_t>(width));
    ProbeCheck(ProbeInPort(port, static_cast<uint16_t>(width), bytes));
    ToHostOrder(bytes, width);
}

void Out(uint32_t port, int width, const uint8_t* data) {
    // With no probe handle the write is dropped without reaching ProbeCheck.
    if (Probe().ProbeHandle == 0) return;
    // The reversal changes its array, so it works on a copy and the caller's data stays as it was.
    // The width must not exceed 8.
    uint8_t bytes[8];
    std::memcpy(bytes, data, static_cast<size_t>(width));
    ToHostOrder(bytes, width);
    ProbeCheck(ProbeOutPort(port, static_cast<uint16_t>(width), bytes));
}

}  // namespace

uint8_t PortRead8(uint32_t port) {
    uint8_t b[1];
    In(port, 1, b);
    return b[0];
}

uint16_t PortRead16(uint32_t port) {
    uint8_t b[2];
    In(port, 2, b);
    return zel_get16(b, 0);
}

uint32_t PortRead32(uint32_t port) {
    uint8_t b[4];
    In(port, 4, b);
    return zel_get32(b, 0);
}

// The buffer must hold 8 bytes. The result is 0 even after a failed read, since the probe's status
// goes only to ProbeCheck.
int PortRead64(uint32_t port, uint8_t* buffer) {
    In(port, 8, buffer);
    return 0;
}

void PortWrite8(uint32_t port, uint8_t value) { Out(port, 1, &value); }

void PortWrite16(uint32_t port, uint16_t value) {
    uint8_t b[2];
    zel_put16(b, 0, value);
    Out(port, 2, b);
}

void PortWrite32(uint32_t port, uint32_t value) {
    uint8_t b[4];
    zel_put32(b, 0, value);
    Out(port, 4, b);
}

// Reads 8 bytes from the buffer, which is left unchanged.
void PortWrite64(uint32_t port, const uint8_t* buffer) { Out(port, 8, buffer); }

}  // namespace orv
