// Trace recording switched on and off, the TG and TS commands, and the poll
// that notices a full trace memory while the target runs.
#pragma once

#include <cstdint>

#include "target/trace/trace_state.h"

namespace orv {

// Recording on (the full-trace latch cleared) and off (the latch set).
void TraceOn();
void TraceOff();
// True when the History window holds the trace: the trace commands answer
// the command error then.
bool TraceCommandsUnavailable();

// 0x80 when the run is to stop for a full trace memory, else 0. A full
// trace memory stops the run when the History window asks for that;
// otherwise it is reported once in the status bar.
int TracePollFull();

// TG: recording on while the target runs. TS: recording off while it runs,
// for the rest of the run.
void TgCommand();
void TsCommand();

}  // namespace orv
