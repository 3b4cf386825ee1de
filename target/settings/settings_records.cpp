#include "target/settings/settings_records.h"

#include "target/probe/probe_layer.h"
#include "target/probe/probe_wrappers.h"
#include "target/settings/settings_common.h"
#include "zel.h"

namespace orv {

void UnpackTraceMode(TraceModeFields& t) {
    const uint8_t* r = t.raw.data();
    t.delayCount = zel_get32(r, ZEL_TMODE_DELAY_COUNT);
    t.startAddress = zel_get32(r, ZEL_TMODE_START_ADDR);
    t.mode = zel_get16(r, ZEL_TMODE_MODE);
    t.pcMask = zel_get16(r, ZEL_TMODE_PC_MASK);
    t.startKind = zel_get16(r, ZEL_TMODE_START_KIND);
    t.extTrigger = zel_get16(r, ZEL_TMODE_EXT_TRIGGER);
    t.delay = zel_get16(r, ZEL_TMODE_DELAY);
    t.dataTrigger = zel_get16(r, ZEL_TMODE_DT_TRIGGER);
}

void PackTraceMode(TraceModeFields& t) {
    uint8_t* r = t.raw.data();
    zel_put32(r, ZEL_TMODE_DELAY_COUNT, t.delayCount);
    zel_put32(r, ZEL_TMODE_START_ADDR, t.startAddress);
    zel_put16(r, ZEL_TMODE_MODE, t.mode);
    zel_put16(r, ZEL_TMODE_PC_MASK, t.pcMask);
    zel_put16(r, ZEL_TMODE_START_KIND, t.startKind);
    zel_put16(r, ZEL_TMODE_EXT_TRIGGER, t.extTrigger);
    zel_put16(r, ZEL_TMODE_DELAY, t.delay);
    zel_put16(r, ZEL_TMODE_DT_TRIGGER, t.dataTrigger);
}

int32_t ReadTraceMode(TraceModeFields& t) {
    const int32_t rc = ProbeCheck(WZelGetTraceModeEx(SettingsProbeHandle(), t.raw.data()));
    if (rc == 0) UnpackTraceMode(t);
    return rc;
}

int32_t WriteTraceMode(TraceModeFields& t) {
    PackTraceMode(t);
    return ProbeCheck(WZelSetTraceModeEx(SettingsProbeHandle(), t.raw.data()));
}

void TriggerRecord(const EventBlock& b, uint8_t record[ZEL_TRIG_SIZE]) {
    for (int i = 0; i < ZEL_TRIG_SIZE; ++i) record[i] = 0;
    zel_put16(record, ZEL_TRIG_ONE, 1);
    zel_put16(record, ZEL_TRIG_ADDR_ENABLE, static_cast<uint16_t>(b.space));
    zel_put32(record, ZEL_TRIG_ADDRESS, b.address);
    zel_put16(record, ZEL_TRIG_KIND1, b.dataEnable1 ? b.numberOrKind1 : 0);
    zel_put32(record, ZEL_TRIG_DATA1, b.dataAddress1);
    zel_put16(record, ZEL_TRIG_KIND2, b.dataEnable2 ? b.operationOrKind2 : 0);
    zel_put32(record, ZEL_TRIG_DATA2, b.dataAddress2);
    zel_put32(record, ZEL_TRIG_END, b.endAddress);
    zel_put16(record, ZEL_TRIG_END_ENABLE, static_cast<uint16_t>(b.endEnable));
}

void UnpackEnvironment(EnvironmentFields& e) {
    const uint8_t* r = e.raw.data();
    e.autoRun = zel_get16(r, ZEL_ENV_AUTO_RUN);
    e.jtag = zel_get16(r, ZEL_ENV_JTAG);
    e.int1Mask = zel_get16(r, ZEL_ENV_INT1_MASK);
    e.nmiMask = zel_get16(r, ZEL_ENV_NMI_MASK);
    e.resetMask = zel_get16(r, ZEL_ENV_RESET_MASK);
    e.hldrqMask = zel_get16(r, ZEL_ENV_HLDRQ_MASK);
    e.int0Mask = zel_get16(r, ZEL_ENV_INT0_MASK);
    e.ramMode = zel_get16(r, ZEL_ENV_RAM_MODE);
    e.verify = zel_get16(r, ZEL_ENV_VERIFY);
    e.ramAddress = zel_get32(r, ZEL_ENV_RAM_ADDRESS);
}

void PackEnvironment(EnvironmentFields& e) {
    uint8_t* r = e.raw.data();
    zel_put16(r, ZEL_ENV_AUTO_RUN, e.autoRun);
    zel_put16(r, ZEL_ENV_JTAG, e.jtag);
    zel_put16(r, ZEL_ENV_INT1_MASK, e.int1Mask);
    zel_put16(r, ZEL_ENV_NMI_MASK, e.nmiMask);
    zel_put16(r, ZEL_ENV_RESET_MASK, e.resetMask);
    zel_put16(r, ZEL_ENV_HLDRQ_MASK, e.hldrqMask);
    zel_put16(r, ZEL_ENV_INT0_MASK, e.int0Mask);
    zel_put16(r, ZEL_ENV_RAM_MODE, e.ramMode);
    zel_put16(r, ZEL_ENV_VERIFY, e.verify);
    zel_put32(r, ZEL_ENV_RAM_ADDRESS, e.ramAddress);
}

void UnpackRomArea(RomAreaFields& a) {
    const uint8_t* r = a.raw.data();
    a.area = zel_get16(r, ZEL_ROM_AREA);
    a.start = zel_get32(r, ZEL_ROM_START);
    a.length = zel_get32(r, ZEL_ROM_LENGTH);
    a.sizeIndex = zel_get16(r, ZEL_ROM_SIZE_INDEX);
    const uint16_t width = zel_get16(r, ZEL_ROM_WIDTH);
    a.width = width & 0x3F;
    a.writeEnable = (width & ZEL_ROM_WRITE_ENABLE) ? 1 : 0;
    a.bus = zel_get16(r, ZEL_ROM_BUS);
}

void PackRomArea(RomAreaFields& a) {
    uint8_t* r = a.raw.data();
    zel_put16(r, ZEL_ROM_AREA, a.area);
    r[ZEL_ROM_CLEARED] = 0;
    zel_put32(r, ZEL_ROM_START, a.start);
    zel_put32(r, ZEL_ROM_LENGTH, a.length);
    zel_put16(r, ZEL_ROM_SIZE_INDEX, a.sizeIndex);
    const uint16_t old = zel_get16(r, ZEL_ROM_WIDTH);
    const uint16_t width = static_cast<uint16_t>((old & ~0x7Fu) | (a.width & 0x3F) | (a.writeEnable ? ZEL_ROM_WRITE_ENABLE : 0));
    zel_put16(r, ZEL_ROM_WIDTH, width);
    zel_put16(r, ZEL_ROM_BUS, a.bus);
}

}  // namespace orv
