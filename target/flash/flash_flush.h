// Writing the sector buffer back to the devices: every Dirty sector is
// erased and programmed through the probe's flash requests.
#pragma once

#include <cstdint>

namespace orv {

// Mode 1 before a go or step: after a good flush every sector is Invalid,
// so the next access reads what the program left in the device. Mode 2
// after memory commands, loads and memory-file reads, at EXIT and for ZF
// Flush. A failure shows its message and is or'd into the command's error
// flag, which keeps a go or step from starting.
void FlashFlush(int mode);

// The probe erase: one sector (kind 1) or the whole device (kind 0) at
// address, waited for through status polls. 0 done, 2 device error, 3 the
// user stopped it, 9 probe error.
int32_t FlashProbeErase(uint32_t kind, uint32_t address);
// Erases sector index of an area and programs it from the host copy.
int32_t FlashWriteSector(int area, uint32_t index);
// ZF Erase: the whole area, as one device erase or sector by sector.
int32_t FlashEraseArea(int area);

}  // namespace orv
