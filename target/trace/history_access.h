// What the History window needs of the trace beside the reader and the
// frame printer: whether the trace memory can be read now, tracing stopped
// for reading, and the F7 toggle of a running target's tracing.
#pragma once

namespace orv {

// The target is stopped, or it runs with recording off or the trace memory
// full.
bool HistoryReadable();
// TS's action: recording off for the rest of a run.
void HistoryStopTrace();
// The trapped toggle: recording on again when the trace can be read, else
// off.
void TrappedTraceToggleAction();

}  // namespace orv
