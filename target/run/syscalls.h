// Host system-call services: a target program calls its hook function with
// a service number in r1 and an argument in r2; the debugger stops there
// (a probe break on the hook entry), serves the request on the host's
// console or files, puts the result into r2 and lets the program run on.
#pragma once

#include <cstdint>

#include "target/run/run_state.h"

namespace orv {

// Service numbers (low byte of r1; bits 8 to 15 hold kSyscallMark).
enum SyscallService : uint8_t {
    SysPutchar = 0,
    SysGetchar = 1,
    SysPuts = 2,
    SysCreat = 3,
    SysOpen = 4,
    SysClose = 5,
    SysRead = 6,
    SysWrite = 7,
    SysLseek = 8,
};
inline constexpr uint32_t kSyscallMark = 0xFE;
// The first halfword of a hook function.
inline constexpr uint16_t kSyscallEntryHalf = 0x9A00;
// puts stops after this many characters without a NUL.
inline constexpr uint32_t kPutsLimit = 4096;

// SYSC [address | OFF].
void SyscCommand();

// Moves the hook to address (0 switches it off): the probe break follows.
// Gives the probe's result of planting (0 success; the hook stays off on
// failure). The loader calls this for "morva_syscall".
int32_t SetSystemCallEntry(uint32_t address);

// At every stop of a go or step: 1 when a call was served and the run is
// to go on, 0 otherwise.
int SystemCallService();
// Services 3 to 8 on the parameter block at blockAddress; the result.
uint32_t HostFileCall(int service, uint32_t blockAddress);
// Closes every host file the target program opened.
void CloseHostFiles();

}  // namespace orv
