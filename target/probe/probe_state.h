// State of the probe connection, one instance for the target side.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "target/probe/probe_api.h"

namespace orv {

inline constexpr int kProbeCommandBufferSize = 4096;
inline constexpr int kProbeVersionTextMax = 127;   // characters kept of the version answer
inline constexpr int kTraceWorkBufferSize = 32000; // 400 trace records of 80 bytes

// What ProbeAccessFailed holds: a read failed (101), a write failed (117).
inline constexpr uint16_t kProbeReadFailed = 1;
inline constexpr uint16_t kProbeWriteFailed = 2;

struct ProbeState {
    uint32_t ProbeHandle = 0;                 // from ZelOpen; 0 before the open
    std::string ProbeVersionText;             // at most 127 characters
    std::array<uint8_t, kProbeCommandBufferSize> ProbeCommandBuffer{};
    uint16_t ProbeAccessFailed = 0;           // a memory access failed: kProbeReadFailed or kProbeWriteFailed
    uint32_t RunActive = 0;                   // a go or step is out until the stop check sees it
    uint16_t PluginTargetRunning = 0;         // plug-in view of the run
    uint16_t CauseTextPresent = 0;            // CauseText holds the break-cause text
    // The break cause of the last stop. PreparedText has it too, but only
    // until the next failing probe call (a read at an unbacked PC while the
    // stop is shown) puts its own error text there.
    std::string CauseText;
    std::vector<uint8_t> TraceWorkBuffer;     // the trace cache, allocated at the first start
    // Set when the target was lost: the register values shown are the last
    // ones read, not the target's; cleared by the next register read.
    uint16_t RegistersUnknown = 0;
    ProbeApi Api = LibraryProbeApi();
};

ProbeState& Probe();

}  // namespace orv
