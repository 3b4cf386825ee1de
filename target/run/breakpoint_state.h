// State of the software breakpoints: the table of user breakpoints (with
// the one slot that the G command's temporary break address borrows), the
// hit number and the saved text of BS, and the owners of every break
// planted in the probe.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace orv {

inline constexpr int kBreakpointSlots = 16;
inline constexpr int kUserBreakpoints = 15;

// Entry states.
inline constexpr uint8_t kBreakDisabled = 0;
inline constexpr uint8_t kBreakEnabled = 1;
inline constexpr uint8_t kBreakMarkedForClear = 2;

struct BreakpointEntry {
    uint32_t Address = 0;
    int16_t Module = -1;          // module with the address's line record, -1 none
    uint16_t Line = 0;
    uint16_t PassCount = 1;
    uint8_t State = kBreakDisabled;
    uint32_t Command = 0;         // NameHandle of the command text, 0 none
    uint32_t FirstLineRecord = 0;
};

// Why a probe break is planted at an address. The probe keeps one break per
// address, so it stays planted while any owner still needs it.
struct ProbeBreakOwners {
    uint8_t User = 0;             // enabled table entries at the address
    uint8_t Temporary = 0;        // G break address, step-over return address
    bool Hook = false;            // the system-call hook's entry
    bool Any() const { return User != 0 || Temporary != 0 || Hook; }
};

// The access-break lines behind the breakpoints in the Break window (index
// 0 upwards) and their number; the access-break settings give them.
using AccessBreakLineFn = std::string (*)(int index);
using AccessBreakCountFn = int (*)();

struct BreakpointState {
    std::array<BreakpointEntry, kBreakpointSlots> BreakpointTable{};
    int16_t BreakpointCount = 0;
    int16_t HitBreakpoint = 0;    // 1-based number of the entry that stopped the target
    uint32_t SavedBreakpoints = 0;  // pool handle of the BS text, 0 nothing saved
    bool TemporaryPresent = false;  // the last entry is the G command's break address
    bool ResetParticipantAdded = false;
    std::string SavedTextCopy;      // the BS text while the name pool is reset
    std::map<uint32_t, ProbeBreakOwners> ProbeBreaks;
    AccessBreakLineFn AccessLine = nullptr;
    AccessBreakCountFn AccessCount = nullptr;
};

BreakpointState& Breaks();

}  // namespace orv
