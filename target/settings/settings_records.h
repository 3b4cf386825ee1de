// The records the settings exchange with the probe library, packed and
// unpacked at their byte offsets, and the reads and writes that go through
// the probe status check.
#pragma once

#include <cstdint>

#include "target/settings/settings_state.h"

namespace orv {

void UnpackTraceMode(TraceModeFields& t);
void PackTraceMode(TraceModeFields& t);
// Both give the status check's result.
int32_t ReadTraceMode(TraceModeFields& t);
int32_t WriteTraceMode(TraceModeFields& t);

void TriggerRecord(const EventBlock& b, uint8_t record[ZEL_TRIG_SIZE]);

void UnpackEnvironment(EnvironmentFields& e);
void PackEnvironment(EnvironmentFields& e);

void UnpackRomArea(RomAreaFields& r);
void PackRomArea(RomAreaFields& r);

}  // namespace orv
