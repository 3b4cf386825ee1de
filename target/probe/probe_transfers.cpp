// The probe layer's raw transfers: fills, unit writes, I/O ports, registers
// and the environment block. Each hands back the library's code unchecked
// (or checks it quietly where the caller never did), so callers keep their
// own error handling.
#include <array>

#include "target/probe/probe_layer.h"
#include "target/probe/probe_records.h"
#include "target/probe/probe_state.h"
#include "target/probe/probe_wrappers.h"
#include "zel.h"

namespace orv {

namespace {

uint32_t Handle() { return Probe().ProbeHandle; }

}  // namespace

int32_t ProbeFillMemory(uint32_t address, uint32_t count, uint16_t unit, const uint8_t* pattern, uint32_t length) {
    uint8_t record[ZEL_ADDR_SIZE];
    ProbeAddressRecord(record, unit, address);
    uint32_t n = count;
    return WZelFillMemory(Handle(), record, &n, length, pattern);
}

int32_t ProbeWriteUnits(uint32_t address, uint32_t count, uint16_t unit, const uint8_t* data) {
    uint8_t record[ZEL_ADDR_SIZE];
    ProbeAddressRecord(record, unit, address);
    uint32_t n = count;
    return WZelWriteMemory(Handle(), record, &n, data);
}

int32_t ProbeInPort(uint32_t port, uint16_t width, uint8_t* bytes) {
    uint8_t record[ZEL_ADDR_SIZE];
    ProbeAddressRecord(record, width, port);
    uint32_t length = width;
    return WZelInIo(Handle(), record, &length, bytes);
}

int32_t ProbeOutPort(uint32_t port, uint16_t width, const uint8_t* bytes) {
    uint8_t record[ZEL_ADDR_SIZE];
    ProbeAddressRecord(record, width, port);
    uint32_t length = width;
    return WZelOutIo(Handle(), record, &length, bytes);
}

int32_t ProbeSetData(int32_t code, const void* block, uint32_t length) {
    return WZelSetDataEx(Handle(), code, block, length);
}

int32_t ProbeGetData(int32_t code, void* block) { return WZelGetDataEx(Handle(), code, block, 0); }

int32_t ProbeGetRegister(int number, uint32_t& value) { return WZelGetReg(Handle(), number, &value); }

int32_t ProbeSetRegister(int number, uint32_t value) { return WZelSetReg(Handle(), number, value); }

int32_t ProbeReadAllRegisters(uint32_t* block) { return WZelReadAllReg(Handle(), block); }

ProbeEnvironment ProbeReadEnvironment() {
    std::array<uint8_t, ZEL_ID_SIZE> ident{};
    ProbeEnvironment e;
    e.block.assign(ZEL_ENV_SIZE, 0);
    ProbeCheckVoid(WZelGetEnv(Handle(), ident.data(), e.block.data()));
    e.cpuCode = zel_get16(ident.data(), ZEL_ID_CPU_CODE);
    e.unitBits = e.block[ZEL_ENV_UNIT_BITS];
    return e;
}

void ProbeWriteEnvironment(const ProbeEnvironment& environment) {
    ProbeCheckVoid(WZelSetEnv(Handle(), environment.block.data()));
}

}  // namespace orv
