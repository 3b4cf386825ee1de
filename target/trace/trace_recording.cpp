/*
 * Keeps the probe's recording and the TraceFullState latch in step, so that the run's poll can
 * answer from the latch before it asks the probe. TG and TS refuse when the trace commands are
 * unavailable, and they reach the probe only while the target runs.
 */
#include "target/trace/trace_recording.h"

#include "engine/errors.h"
#include "engine/interp/interpreter.h"
#include "engine/session_state.h"
#include "target/probe/probe_layer.h"
#include "target/run/run_state.h"
#include "zel.h"

namespace orv {

TraceState& Trace() { return S().trace; }

void TraceOn() {
    Trace().TraceFullState = kTraceRecording;
    ProbeTrace(1);
}

void TraceOff() {
    ProbeTrace(0);
    Trace().TraceFullState = kTraceSwitchedOff;
}

bool TraceCommandsUnavailable() { return (Trace().HistoryOptions & kHistoryTraceUnavailable) != 0; }

namespace {

void ShowTraceEnded() {
    NoBeepOnce() = 1;
    ReportErrorClass(status::kTraceEnded, ErrClassStatusTextMessage);
}

}  // namespace

int TracePollFull() {
    TraceState& t = Trace();
    switch (t.TraceFullState) {
    // Answered from the latch alone, without reading the probe status.
    case kTraceSwitchedOff: return 0x80;
    case kTraceFullShown: ShowTraceEnded(); return 0;
    default: break;
    }
    if ((ProbeBreakStatus() & ZEL_BS_TRACE_FULL) == 0) return 0;
    // Latching the switched-off state makes later polls repeat the stop request until TraceOn
    // clears it.
    if (t.HistoryOptions & kHistoryStopWhenFull) {
        t.TraceFullState = kTraceSwitchedOff;
        return 0x80;
    }
    t.TraceFullState = kTraceFullShown;
    ShowTraceEnded();
    return 0;
}

void TgCommand() {
    if (TraceCommandsUnavailable()) {
        CommandError();
        return;
    }
    RunControlState& r = S().run;
    // Cleared before the run check, so TG resets this mark even when the target is stopped.
    r.TraceStoppedByTs = false;
    if (r.RunState != kRunRunning) return;
    TraceOn();
    r.HistoryChanged = true;
}

void TsCommand() {
    if (TraceCommandsUnavailable()) {
        CommandError();
        return;
    }
    RunControlState& r = S().run;
    if (r.RunState != kRunRunning) return;
    TraceOff();
    r.TraceStoppedByTs = true;
}

}  // namespace orv
