#include "engine/errors.h"
#include "engine/host/runtime_state.h"
#include "engine/session_state.h"
#include "target/run/run_control.h"
#include "target/trace/history_access.h"
#include "target/trace/history_text.h"
#include "target/trace/trace_format.h"
#include "target/trace/trace_recording.h"
#include "views/history/history_source.h"

namespace orv::views {

bool TraceHistorySource::Unavailable() { return TraceCommandsUnavailable(); }

bool TraceHistorySource::TargetRuns() { return TargetRunning(); }

bool TraceHistorySource::Readable() { return HistoryReadable(); }

void TraceHistorySource::StopTrace() { HistoryStopTrace(); }

bool TraceHistorySource::Range(int32_t& oldest, int32_t& newest) {
    TraceState& t = Trace();
    oldest = newest = 0;
    const uint16_t saved = ErrorFlag();
    const int found = TraceRangeBanner();
    ErrorFlag() = saved;
    if (!found) return false;
    oldest = t.TraceOldestFrame;
    newest = t.TraceNewestFrame;
    return true;
}

HistoryFrameText TraceHistorySource::Read(int32_t frame, uint16_t options) {
    TraceState& t = Trace();
    HistoryFrameText out;
    // A message left for the window side means the trace is not to be
    // touched until it is shown.
    if (Runtime().PendingMessage != 0) return out;
    t.TraceCurrentFrame = frame;
    const int r = FormatFrameToHistory(options);
    if (r != 0) return out;
    out.ok = true;
    if (t.TraceCurrentFrame == kTraceEmptyFrame) {
        out.end = true;
        return out;
    }
    out.frame = t.TraceCurrentFrame - 1;
    // The window draws a row in one colour: a label's highlight would show
    // as stray bytes.
    for (std::string_view line : HistoryTextLines()) out.lines.push_back(WithoutAttributes(line));
    return out;
}

std::string TraceHistorySource::Header(uint16_t options) {
    return (options & kTracePrintList) ? kTraceListHeader : kTraceDumpHeader;
}

}  // namespace orv::views
