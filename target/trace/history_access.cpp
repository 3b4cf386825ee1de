/*
 * Turns a running target's trace recording off or on, the toggle choosing by whether the trace can
 * be read now.
 */
#include "target/trace/history_access.h"

#include "engine/session_state.h"
#include "target/probe/probe_layer.h"
#include "target/run/run_control.h"
#include "target/trace/trace_recording.h"
#include "zel.h"

namespace orv {

bool HistoryReadable() {
    if (!TargetRunning()) return true;
    if (Trace().TraceFullState != kTraceRecording) return true;
    // The probe is asked only while a running target is recording.
    return (ProbeBreakStatus() & ZEL_BS_TRACE_FULL) != 0;
}

void HistoryStopTrace() {
    RunControlState& r = S().run;
    if (!TargetRunning()) return;
    TraceOff();
    r.TraceStoppedByTs = true;
}

void TrappedTraceToggleAction() {
    if (!TargetRunning()) return;
    RunControlState& r = S().run;
    // With the target running, false here means still recording, memory not yet full.
    if (HistoryReadable()) {
        r.TraceStoppedByTs = false;
        TraceOn();
        r.HistoryChanged = true;
    } else {
        HistoryStopTrace();
    }
}

}  // namespace orv
