/*
 * Moves settings between their structs and the byte records of the probe library. A single field
 * list per record serves both directions, chosen by the pack flag. Unpacking fills the members
 * from raw; packing writes them over raw, so bytes without a member keep what the last read left
 * there. A record is therefore read before it is edited and sent back.
 */
#include "target/settings/settings_records.h"

#include "target/probe/probe_layer.h"
#include "target/probe/probe_wrappers.h"
#include "target/settings/settings_common.h"
#include "zel.h"

namespace orv {

namespace {

// Moves fields between a probe record and their members, one way: unpacking
// reads each member from its offset, packing writes it there. Each record
// lists its fields once, so the two directions cannot drift apart.
struct RecordFields {
    uint8_t* raw;
    bool pack;

    // The member is taken by non-const reference because unpacking writes to it; packing only
    // reads it.
    void Half(unsigned offset, uint16_t& value) const {
        if (pack) zel_put16(raw, offset, value);
        else value = zel_get16(raw, offset);
    }
    void Word(unsigned offset, uint32_t& value) const {
        if (pack) zel_put32(raw, offset, value);
        else value = zel_get32(raw, offset);
    }
};

// The end address and its enable are not listed here, as they go out through TriggerRecord.
void TraceModeRecord(TraceModeFields& t, bool pack) {
    const RecordFields f{t.raw.data(), pack};
    f.Word(ZEL_TMODE_DELAY_COUNT, t.delayCount);
    f.Word(ZEL_TMODE_START_ADDR, t.startAddress);
    f.Half(ZEL_TMODE_MODE, t.mode);
    f.Half(ZEL_TMODE_PC_MASK, t.pcMask);
    f.Half(ZEL_TMODE_START_KIND, t.startKind);
    f.Half(ZEL_TMODE_EXT_TRIGGER, t.extTrigger);
    f.Half(ZEL_TMODE_DELAY, t.delay);
    f.Half(ZEL_TMODE_DT_TRIGGER, t.dataTrigger);
}

void EnvironmentRecord(EnvironmentFields& e, bool pack) {
    const RecordFields f{e.raw.data(), pack};
    f.Half(ZEL_ENV_AUTO_RUN, e.autoRun);
    f.Half(ZEL_ENV_JTAG, e.jtag);
    f.Half(ZEL_ENV_INT1_MASK, e.int1Mask);
    f.Half(ZEL_ENV_NMI_MASK, e.nmiMask);
    f.Half(ZEL_ENV_RESET_MASK, e.resetMask);
    f.Half(ZEL_ENV_HLDRQ_MASK, e.hldrqMask);
    f.Half(ZEL_ENV_INT0_MASK, e.int0Mask);
    f.Half(ZEL_ENV_RAM_MODE, e.ramMode);
    f.Half(ZEL_ENV_VERIFY, e.verify);
    f.Word(ZEL_ENV_RAM_ADDRESS, e.ramAddress);
}

// The width word carries the write-enable bit beside the width; both are
// handled by the callers.
void RomAreaRecord(RomAreaFields& a, bool pack) {
    const RecordFields f{a.raw.data(), pack};
    f.Half(ZEL_ROM_AREA, a.area);
    f.Word(ZEL_ROM_START, a.start);
    f.Word(ZEL_ROM_LENGTH, a.length);
    f.Half(ZEL_ROM_SIZE_INDEX, a.sizeIndex);
    f.Half(ZEL_ROM_BUS, a.bus);
}

}  // namespace

void UnpackTraceMode(TraceModeFields& t) { TraceModeRecord(t, false); }

void PackTraceMode(TraceModeFields& t) { TraceModeRecord(t, true); }

int32_t ReadTraceMode(TraceModeFields& t) {
    const int32_t rc = ProbeCheck(WZelGetTraceModeEx(SettingsProbeHandle(), t.raw.data()));
    // After a failed read the members keep their earlier values, so callers must check the result
    // before relying on them.
    if (rc == 0) UnpackTraceMode(t);
    return rc;
}

int32_t WriteTraceMode(TraceModeFields& t) {
    PackTraceMode(t);
    return ProbeCheck(WZelSetTraceModeEx(SettingsProbeHandle(), t.raw.data()));
}

void TriggerRecord(const EventBlock& b, uint8_t record[ZEL_TRIG_SIZE]) {
    // The record is built from nothing rather than from an earlier read, so bytes not set below go
    // out as 0.
    for (int i = 0; i < ZEL_TRIG_SIZE; ++i) record[i] = 0;
    zel_put16(record, ZEL_TRIG_ONE, 1);
    zel_put16(record, ZEL_TRIG_ADDR_ENABLE, static_cast<uint16_t>(b.space));
    zel_put32(record, ZEL_TRIG_ADDRESS, b.address);
    // A data trace that is switched off is sent as kind 0, whatever kind the block still holds.
    // Its address is sent all the same.
    zel_put16(record, ZEL_TRIG_KIND1, b.dataEnable1 ? b.numberOrKind1 : 0);
    zel_put32(record, ZEL_TRIG_DATA1, b.dataAddress1);
    zel_put16(record, ZEL_TRIG_KIND2, b.dataEnable2 ? b.operationOrKind2 : 0);
    zel_put32(record, ZEL_TRIG_DATA2, b.dataAddress2);
    zel_put32(record, ZEL_TRIG_END, b.endAddress);
    zel_put16(record, ZEL_TRIG_END_ENABLE, static_cast<uint16_t>(b.endEnable));
}

void UnpackEnvironment(EnvironmentFields& e) { EnvironmentRecord(e, false); }

void PackEnvironment(EnvironmentFields& e) { EnvironmentRecord(e, true); }

void UnpackRomArea(RomAreaFields& a) {
    RomAreaRecord(a, false);
    const uint16_t width = zel_get16(a.raw.data(), ZEL_ROM_WIDTH);
    // The word is split so that the width and the write enable can be edited apart; PackRomArea
    // joins them again.
    a.width = width & 0x3F;
    a.writeEnable = (width & ZEL_ROM_WRITE_ENABLE) ? 1 : 0;
}

void PackRomArea(RomAreaFields& a) {
    uint8_t* r = a.raw.data();
    RomAreaRecord(a, true);
    r[ZEL_ROM_CLEARED] = 0;
    const uint16_t old = zel_get16(r, ZEL_ROM_WIDTH);
    // Bits 0-6 are rebuilt and the bits above them kept from the old word. With old 0x0120, width
    // 0x10 and write enable on bit 6, the result is 0x0100 + 0x10 + 0x40 = 0x0150.
    const uint16_t width = static_cast<uint16_t>((old & ~0x7Fu) | (a.width & 0x3F) | (a.writeEnable ? ZEL_ROM_WRITE_ENABLE : 0));
    zel_put16(r, ZEL_ROM_WIDTH, width);
}

}  // namespace orv
