// State of trace recording shared by the run, the trace commands and the
// History window: whether the probe records, the latch of a full trace
// memory, and what the History window asks of the trace.
#pragma once

#include <cstdint>

namespace orv {

// TraceFullState: 0 recording, 1 recording switched off (the full-trace
// poll then asks for the stop), 2 a full trace memory was reported.
inline constexpr uint16_t kTraceRecording = 0;
inline constexpr uint16_t kTraceSwitchedOff = 1;
inline constexpr uint16_t kTraceFullShown = 2;

// HistoryOptions bits.
inline constexpr uint16_t kHistoryStopWhenFull = 0x0001;
inline constexpr uint16_t kHistoryListForm = 0x0002;
inline constexpr uint16_t kHistoryTraceUnavailable = 0x1000;

// HistoryRefreshState: 1 the History window waits for the trace memory to
// fill, 2 it is to be refreshed.
inline constexpr uint16_t kHistoryWaitsForFull = 1;
inline constexpr uint16_t kHistoryRefreshDue = 2;

struct TraceState {
    uint16_t TraceFullState = kTraceSwitchedOff;
    uint16_t HistoryOptions = kHistoryListForm;
    uint16_t HistoryRefreshState = 0;
};

TraceState& Trace();

}  // namespace orv
