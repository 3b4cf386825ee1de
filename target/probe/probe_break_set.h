// The one owner of the software breaks planted in the probe. The probe keeps
// a set of addresses, so a break planted for two reasons is one break: it is
// removed only when the last owner lets it go. User breakpoints, the G
// command's temporary break, the step-over return break and the system-call
// hook all go through here.
#pragma once

#include <cstdint>

namespace orv {

enum class BreakOwner : uint8_t { User, Temporary, Hook };

// Takes a share of the break at address; plants it when it is the first.
// Gives the probe's result (0 success); on failure nothing is recorded.
int32_t ProbeBreakAcquire(uint32_t address, BreakOwner owner);
// Lets a share go; removes the probe break when none is left. Gives the
// probe's result of the removal, 0 when the break stays.
int32_t ProbeBreakRelease(uint32_t address, BreakOwner owner);
// True when a probe break is planted at address.
bool ProbeBreakPlanted(uint32_t address);
// The probe was re-initialised: it holds no breaks any more.
void ProbeBreakForgetAll();

}  // namespace orv
