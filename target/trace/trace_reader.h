// Reading the probe's trace memory frame by frame through a cache of 400
// records. The probe is read sequentially from a position, so the cache is
// refilled around a wanted frame when that frame lies outside it; the
// records of one frame (an instruction and the data accesses it made) are
// counted in the first of them.
#pragma once

#include <cstdint>

#include "target/trace/trace_frame.h"

namespace orv {

inline constexpr int kTraceCacheRecords = 400;
// Frame numbers the probe clamps to its oldest and newest frame.
inline constexpr int32_t kTraceFrameClamp = 0x3FFFF;

// Positions the probe's trace read at a frame, in the dump form when plain
// is set or the list form is not in use, else in the list form with
// absolute or relative time stamps. The frame becomes the cache start and
// the cache invalid. Gives the probe's code; codes other than 0, 95 and 229
// went through the status check.
int32_t ProbeTraceOpen(int32_t frame, bool plain);

// The newest frame, and the oldest in `oldest`; 0 (both) on any failure.
int32_t ProbeTraceRange(int32_t& oldest);

// Oldest and newest frame, both 0 when there is no trace to read (the trace
// commands are unavailable or the probe holds no data); leaves the probe
// positioned at the oldest frame in the current form.
void TraceFrameRange(int32_t& oldest, int32_t& newest);

// Reads record `offset` of a frame (0 its first). Gives 0, kTraceEmptyFrame
// when there is no such record, or -1 when the trace cannot be read. A frame
// at or below the oldest reads the oldest; a frame number without records
// reads the next frame that has some.
int TraceFrameRead(int32_t frame, int offset, TraceFrame& out);

}  // namespace orv
