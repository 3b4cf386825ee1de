#include "target/trace/history_text.h"

#include "engine/cp932.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/interp/interp_state.h"
#include "engine/session_state.h"
#include "target/trace/trace_format.h"

namespace orv {

namespace {

HistoryTextState& History() { return Trace().HistoryText; }

constexpr int kAttributeEscape = 0xFF;

void EndLine() {
    HistoryTextState& h = History();
    if (!h.Line.empty() && h.Text.size() + h.Line.size() + 1 <= kHistoryTextMax) {
        h.Text += h.Line;
        h.Text.push_back('\0');
        ++h.LineCount;
    }
    h.Line.clear();
    h.Column = 0;
    h.DropTrailByte = false;
}

// Appends one byte while the line has room; a two-byte character that does
// not fit is dropped whole.
void Append(uint8_t c, bool visible) {
    HistoryTextState& h = History();
    if (h.Line.size() >= kHistoryLineMax) return;
    h.Line.push_back(static_cast<char>(c));
    if (visible) ++h.Column;
}

}  // namespace

void CaptureOutputChar(int ch) {
    HistoryTextState& h = History();
    const auto c = static_cast<uint8_t>(ch);
    if (h.TrailExpected) {
        // The second byte of a two-byte character or an attribute selector:
        // taken as it is, never as a line end.
        h.TrailExpected = false;
        if (h.DropTrailByte) {
            h.DropTrailByte = false;
            return;
        }
        Append(c, h.TrailVisible);
        return;
    }
    switch (c) {
    case '\n':
    case '\r': EndLine(); return;
    case '\t':
        do Append(' ', true);
        while (h.Column % 8 != 0 && h.Line.size() < kHistoryLineMax);
        return;
    case kAttributeEscape:
        h.TrailExpected = true;
        h.TrailVisible = false;
        h.DropTrailByte = h.Line.size() + 2 > kHistoryLineMax;
        if (!h.DropTrailByte) Append(c, false);
        return;
    case 0xFE: Append(c, false); return;
    default: break;
    }
    if (S().options.JapaneseText && IsCp932Lead(c)) {
        h.TrailExpected = true;
        h.TrailVisible = true;
        h.DropTrailByte = h.Line.size() + 2 > kHistoryLineMax;
        if (!h.DropTrailByte) Append(c, true);
        return;
    }
    Append(c, true);
}

void HistoryTextReset() { History() = HistoryTextState{}; }

void BeginHistoryCapture() {
    TraceState& t = Trace();
    InterpState& in = Interp();
    if (t.HistoryCaptureDepth++ == 0) {
        t.SavedConsoleToWindow = in.ConsoleToWindow;
        t.SavedCaptureSink = in.WindowCaptureSink;
    }
    in.ConsoleToWindow = 1;
    in.WindowCaptureSink = &CaptureOutputChar;
}

void EndHistoryCapture() {
    TraceState& t = Trace();
    if (t.HistoryCaptureDepth == 0) return;
    if (--t.HistoryCaptureDepth == 0) {
        Interp().ConsoleToWindow = t.SavedConsoleToWindow;
        Interp().WindowCaptureSink = t.SavedCaptureSink;
    }
}

bool HistoryCaptureOn() { return Trace().HistoryCaptureDepth > 0; }

std::vector<std::string_view> HistoryTextLines() {
    std::vector<std::string_view> lines;
    const std::string& text = History().Text;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\0') continue;
        lines.emplace_back(text.data() + start, i - start);
        start = i + 1;
    }
    return lines;
}

int FormatFrameToHistory(uint32_t flags) {
    HistoryTextReset();
    BeginHistoryCapture();
    const uint16_t savedFlag = ErrorFlag();
    ErrorFlag() = 0;
    int result = 1;
    RunUnderErrorTrap([&] { result = TraceFramePrint(flags); });
    // A line the frame left open still belongs to it.
    EndLine();
    ErrorFlag() = savedFlag;
    EndHistoryCapture();
    return result;
}

}  // namespace orv
