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

// The screen's attribute escapes: 0xFF, followed by a selector 1 to 7 or
// else by the first character of the alternate colour, and 0xFE back to
// the normal colour.
constexpr uint8_t kAttributeEscape = 0xFF;
constexpr uint8_t kAttributeReset = 0xFE;
constexpr uint8_t kLastSelector = 7;

void EndLine() {
    HistoryTextState& h = History();
    if (!h.Line.empty() && h.Text.size() + h.Line.size() + 1 <= kHistoryTextMax) {
        h.Text += h.Line;
        h.Text.push_back('\0');
        ++h.LineCount;
    }
    h.Line.clear();
    h.Column = 0;
    h.TrailExpected = false;
    h.SelectorMayFollow = false;
    h.LineCut = false;
}

// Appends `length` bytes (one character, or an escape with its selector)
// while the line has room for all of them; the first that does not fit
// ends the line's text.
void Append(const uint8_t* bytes, size_t length, int columns) {
    HistoryTextState& h = History();
    if (h.LineCut || h.Line.size() + length > kHistoryLineMax) {
        h.LineCut = true;
        return;
    }
    h.Line.append(reinterpret_cast<const char*>(bytes), length);
    h.Column = static_cast<uint16_t>(h.Column + columns);
}

}  // namespace

void CaptureOutputChar(int ch) {
    HistoryTextState& h = History();
    const auto c = static_cast<uint8_t>(ch);
    if (h.TrailExpected) {
        // The second byte of a two-byte character is taken with its first,
        // never as a line end.
        h.TrailExpected = false;
        const uint8_t pair[2] = {h.PendingByte, c};
        Append(pair, 2, 2);
        return;
    }
    if (h.SelectorMayFollow) {
        h.SelectorMayFollow = false;
        if (c >= 1 && c <= kLastSelector) {
            Append(&c, 1, 0);
            return;
        }
    }
    switch (c) {
    case '\n':
    case '\r': EndLine(); return;
    case '\t': {
        const uint8_t blank = ' ';
        do Append(&blank, 1, 1);
        while (h.Column % 8 != 0 && !h.LineCut);
        return;
    }
    case kAttributeReset: Append(&c, 1, 0); return;
    case kAttributeEscape:
        Append(&c, 1, 0);
        h.SelectorMayFollow = true;
        return;
    default: break;
    }
    if (S().options.JapaneseText && IsCp932Lead(c)) {
        h.TrailExpected = true;
        h.PendingByte = c;
        return;
    }
    Append(&c, 1, 1);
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

std::string WithoutAttributes(std::string_view line) {
    std::string plain;
    plain.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<uint8_t>(line[i]);
        if (c == kAttributeReset) continue;
        if (c == kAttributeEscape) {
            if (i + 1 < line.size() && static_cast<uint8_t>(line[i + 1]) >= 1 &&
                static_cast<uint8_t>(line[i + 1]) <= kLastSelector)
                ++i;
            continue;
        }
        plain.push_back(line[i]);
    }
    return plain;
}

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
