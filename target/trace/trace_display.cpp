/*
 * Runs the TD prompt: it reads a line, acts on its first letter and prints trace frames in the
 * command region until the user quits. A page is built by formatting one frame at a time into
 * HistoryText and copying out as many lines as there are rows left. TraceCurrentFrame is the frame
 * to print next, while TraceListFrame and TraceListLine remember where the listing stopped,
 * perhaps inside a frame. Both Enter and the one-line continuation resume from that pair, and
 * ListOldest and ListNewest bound the listing.
 */
#include "target/trace/trace_display.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

#include "engine/console/console_input.h"
#include "engine/console/console_output.h"
#include "engine/console/line_editor.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/interpreter.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "target/trace/history_text.h"
#include "target/trace/trace_format.h"
#include "target/trace/trace_recording.h"

namespace orv {

namespace {

// Holds the list form bit and stays nonzero through a change of form; TraceFramePrint and
// TraceRangeBanner take a nonzero TraceDisplayFlags as the sign that TD is running.
constexpr uint32_t kDisplayStartFlags = 0x2002;
constexpr uint32_t kFormBits = 3;
constexpr int kRowsAroundPage = 3;  // the header, its rule and the prompt

// Rows of the command region.
int CommandRows() {
    // The live region fields describe the console only while it is the current region; otherwise
    // its rows are in its saved slot.
    const ScreenState& s = Screen();
    if (s.CurrentRegion == kRegionConsole) return static_cast<int>(s.RegionEndRow) - static_cast<int>(s.RegionFirstRow);
    const RegionSlot& console = s.RegionSlots[kRegionConsole];
    return static_cast<int>(console.EndRow) - static_cast<int>(console.FirstRow);
}

// The form flags TD prints with.
uint32_t DisplayForm() { return Trace().TraceDisplayFlags & kFormBits; }

void SetDisplayForm(uint32_t form) {
    TraceState& t = Trace();
    t.TraceDisplayFlags = (t.TraceDisplayFlags & ~kFormBits) | form;
}

// Also true when the newest frame was cut, because TraceListFrame then still names that frame.
bool FramesRemain() {
    const TraceState& t = Trace();
    return t.TraceListFrame <= t.ListNewest;
}

// A decimal number at p (the command language's base prefixes allowed);
// p moves behind it. False for a bad number.
bool ScanFrameNumber(const char*& p, int32_t& value) {
    // ScanDecimal works on the interpreter's own scan pointer and error flag, so both are borrowed
    // here and put back. The flag is cleared first so that only an error of this scan counts.
    InterpState& in = Interp();
    const char* saved = in.ScanPointer;
    const uint16_t savedFlag = ErrorFlag();
    in.ScanPointer = p;
    ErrorFlag() = 0;
    value = static_cast<int32_t>(ScanDecimal());
    const bool ok = ErrorFlag() == 0;
    p = in.ScanPointer;
    in.ScanPointer = saved;
    ErrorFlag() = savedFlag;
    return ok;
}

// The whole argument as one number; an empty argument gives the default.
bool ArgumentNumber(std::string_view argument, int32_t fallback, int32_t& value) {
    const std::string text(argument);
    const char* p = SkipBlanksFrom(text.c_str());
    if (*p == 0) {
        value = fallback;
        return true;
    }
    // Anything but blanks behind the number makes the argument bad, so "12 x" fails.
    return ScanFrameNumber(p, value) && *SkipBlanksFrom(p) == 0;
}

// Writes the captured lines of the frame just formatted, from line `first`,
// while rows are left. Gives the number of the line that did not fit, or -1.
int WriteCapturedLines(int first, int& rows) {
    const auto lines = HistoryTextLines();
    for (size_t i = static_cast<size_t>(first); i < lines.size(); ++i) {
        // Tested before writing, so a frame whose last line takes the last row counts as complete
        // and gives -1 with rows at 0.
        if (rows == 0) return static_cast<int>(i);
        ConsolePutChar('\n');
        ConsolePutString(lines[i]);
        --rows;
    }
    return -1;
}

// The first frame of the page that ends with the newest frame. Frames take
// one line or more (source lines, continuation records, time tags), so the
// lines are counted, from the newest frame back, as the page will show them.
int32_t LastPageStart(uint32_t form) {
    // With 5 rows, a newest frame of 100 and two lines in each frame, frames 100 and 99 use 4
    // rows, 98 would make 6, and the page starts at 99. TraceCurrentFrame is used as the working
    // position and is left changed, so the caller has to set it again.
    TraceState& t = Trace();
    const int rows = CommandRows() - kRowsAroundPage;
    int32_t start = t.ListNewest;
    int used = 0;
    for (int32_t frame = t.ListNewest; frame >= t.ListOldest && used < rows;) {
        t.TraceCurrentFrame = frame;
        if (FormatFrameToHistory(form | kTracePrintWalkBack) != 0 || t.TraceCurrentFrame == kTraceEmptyFrame) break;
        // TraceFramePrint leaves TraceCurrentFrame one past the frame it printed, which may not be
        // the frame asked for.
        const int32_t shown = t.TraceCurrentFrame - 1;
        used += static_cast<int>(HistoryTextLines().size());
        // The newest frame is kept even if it alone overflows the page; otherwise there would be
        // no start to give.
        if (used > rows && shown != t.ListNewest) break;
        start = shown;
        if (shown > frame) break;  // stepped back to the oldest: nothing before it
        frame = shown - 1;
    }
    return start;
}

// Reacts to one line typed at the TD prompt; false ends TD.
bool TraceDisplayKey(const std::string& line) {
    TraceState& t = Trace();
    // The argument begins right behind the key letter, so "N100" and "N 100" mean the same.
    const char* p = SkipBlanksFrom(line.c_str());
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    const std::string_view argument = *p ? std::string_view(p + 1) : std::string_view();
    switch (key) {
    case 0:
        if (FramesRemain()) {
            t.TraceCurrentFrame = t.TraceListFrame;
            TracePageShow(DisplayForm(), true);
        }
        return true;
    case '-': {
        const char next = static_cast<char>(std::toupper(static_cast<unsigned char>(argument.empty() ? 0 : argument[0])));
        if (next == 'B') {
            t.TraceCurrentFrame = LastPageStart(DisplayForm());
            TracePageShow(DisplayForm() | kTracePrintWalkBack);
        } else if (next == 'P') {
            TracePageMove(-1, DisplayForm(), argument.substr(1));
        } else if (*SkipBlanksFrom(std::string(argument).c_str()) == 0) {
            TracePageMove(-1, DisplayForm(), {});
        }
        return true;
    }
    case 'P': TracePageMove(1, DisplayForm(), argument); return true;
    case 'B':
        t.TraceCurrentFrame = t.ListOldest;
        TracePageShow(DisplayForm());
        return true;
    case 'N': TraceGotoFrame(DisplayForm(), argument); return true;
    case 'D':
    case 'L':
    case 'U':
        // Without an argument only the form changes, and the next page uses it.
        SetDisplayForm(key == 'D' ? kTracePrintDump : kTracePrintList);
        if (*SkipBlanksFrom(std::string(argument).c_str()) != 0) TraceShowRange(DisplayForm(), argument);
        return true;
    case 'T':
        if (S().config.ProbeUnitType != 0) {
            t.TraceTimeRelative ^= 1;
            // Opens the probe's trace again, which drops the cached records whose stamps were read
            // in the former time mode.
            TraceRangeBanner();
        }
        return true;
    case '.':
    case 'Q': return false;
    default: CommandError(); return true;
    }
}

// With the flags at 0, headers lose their rule and TraceRangeBanner reports missing data itself
// again; clearing the pending mark stops TraceListContinue.
void EndTraceDisplay() {
    TraceState& t = Trace();
    t.TraceDisplayFlags = 0;
    t.TraceListPending = 0;
}

}  // namespace

void TracePageShow(uint32_t flags, bool continuing) {
    TraceState& t = Trace();
    // With the header flag this prints the header alone and reads or advances no frame.
    TraceFramePrint(flags | kTracePrintHeader);
    int rows = CommandRows() - kRowsAroundPage;
    if (rows < 1) return;
    int skip = continuing ? t.TraceListLine : 0;
    uint32_t frameFlags = flags;
    for (;;) {
        if (t.TraceCurrentFrame > t.ListNewest) break;
        if (FormatFrameToHistory(frameFlags) != 0) break;
        frameFlags &= ~kTracePrintWalkBack;  // only the first frame looks back
        if (t.TraceCurrentFrame == kTraceEmptyFrame) break;
        const int32_t shown = t.TraceCurrentFrame - 1;
        const int cut = WriteCapturedLines(skip, rows);
        skip = 0;
        if (cut >= 0) {
            // The page ended inside the frame: Enter goes on inside it.
            t.TraceListFrame = shown;
            t.TraceListLine = cut;
            t.TraceCurrentFrame = shown;
            return;
        }
        // The frame was shown whole, so the listing resumes at the first line of the one after it.
        t.TraceListFrame = t.TraceCurrentFrame;
        t.TraceListLine = 0;
        if (rows == 0) break;
        if (BreakPressed()) {
            ConsolePutChar('\n');
            break;
        }
    }
}

void TraceShowRange(uint32_t flags, std::string_view argument) {
    TraceState& t = Trace();
    const std::string text(argument);
    const char* p = SkipBlanksFrom(text.c_str());
    // A missing first number, as in ",50", means the current frame.
    int32_t from = t.TraceCurrentFrame;
    if (*p != ',' && !ScanFrameNumber(p, from)) {
        ReportError(msg::kBadAddress);
        return;
    }
    p = SkipBlanksFrom(p);
    if (*p != ',') {
        if (*p != 0) {
            ReportError(msg::kBadAddress);
            return;
        }
        t.TraceCurrentFrame = from;
        TracePageShow(flags);
        return;
    }
    ++p;
    int32_t to = 0;
    if (!ScanFrameNumber(p, to) || *SkipBlanksFrom(p) != 0 || from < t.ListOldest || to < from || to > t.ListNewest) {
        ReportError(msg::kBadAddress);
        return;
    }
    // A range goes straight to the console without capture and is not cut to the region's rows;
    // BreakPressed is the way to stop it early.
    TraceFramePrint(flags | kTracePrintHeader);
    t.TraceCurrentFrame = from;
    while (t.TraceCurrentFrame <= to) {
        if (BreakPressed()) {
            ConsolePutChar('\n');
            break;
        }
        if (TraceFramePrint(flags) != 0 || t.TraceCurrentFrame == kTraceEmptyFrame) break;
    }
}

void TraceGotoFrame(uint32_t flags, std::string_view argument) {
    TraceState& t = Trace();
    int32_t frame = 0;
    // An empty argument asks for frame -1, which must lie within the listed range like a typed
    // number.
    if (!ArgumentNumber(argument, -1, frame) || frame < t.ListOldest || frame > t.ListNewest)
        ReportError(msg::kBadAddress);
    else
        t.TraceCurrentFrame = frame;
    TracePageShow(flags);
}

void TracePageMove(int direction, uint32_t flags, std::string_view argument) {
    TraceState& t = Trace();
    int32_t n = 1;
    if (!ArgumentNumber(argument, 1, n)) {
        ReportError(msg::kBadAddress);
        return;
    }
    // Showing a page has already moved TraceCurrentFrame past it, hence the -1. With 20 rows and
    // the current frame at 120, "P" stays at 120, "P3" goes to 160 and "-P" to 80. The step counts
    // one frame per row, and 64-bit arithmetic keeps a large n from overflowing.
    const int64_t moved = static_cast<int64_t>(t.TraceCurrentFrame) + (static_cast<int64_t>(direction) * n - 1) * CommandRows();
    if (moved >= t.ListNewest)
        t.TraceCurrentFrame = direction > 0 ? t.ListNewest - 1 : 0;
    else
        t.TraceCurrentFrame = static_cast<int32_t>(std::max<int64_t>(moved, INT32_MIN));
    TracePageShow(flags);
}

void TraceDisplayCommand() {
    TraceState& t = Trace();
    if (TraceCommandsUnavailable()) {
        CommandError();
        return;
    }
    TraceOff();
    // Must be 0 before TraceRangeBanner runs, which announces the range and fills ListOldest and
    // ListNewest only then.
    t.TraceListFrame = 0;
    t.TraceListLine = 0;
    t.TraceListPending = 0;
    t.TraceViewMode = static_cast<uint16_t>((t.TraceViewMode & ~kFormBits) | kTracePrintList);
    // Set before the banner so that it stays quiet when there is no data; the error below reports
    // that instead.
    t.TraceDisplayFlags = kDisplayStartFlags;
    if (!TraceRangeBanner()) {
        EndTraceDisplay();
        ReportError(msg::kNoTraceData);
        return;
    }
    t.TraceListFrame = t.TraceCurrentFrame = t.ListOldest;
    try {
        for (;;) {
            ConsolePutString("\n*");
            // Set before waiting for input, so that the listing can be continued line by line
            // while the prompt is open.
            t.TraceListPending = FramesRemain() ? 1 : 0;
            std::string line;
            ReadKeyboardLine(line);
            if (!TraceDisplayKey(line)) break;
        }
    } catch (...) {
        // An abort to the prompt ends TD as well.
        EndTraceDisplay();
        throw;
    }
    EndTraceDisplay();
}

bool TraceListContinues() { return Trace().TraceListPending != 0; }

void TraceListContinue() {
    TraceState& t = Trace();
    if (!t.TraceListPending) return;
    t.TraceCurrentFrame = t.TraceListFrame;
    // The whole frame is formatted again for each line, since HistoryText may have been reset in
    // between.
    if (FormatFrameToHistory(DisplayForm()) != 0 || t.TraceCurrentFrame == kTraceEmptyFrame) {
        t.TraceListPending = 0;
        return;
    }
    const int32_t shown = t.TraceCurrentFrame - 1;
    const auto lines = HistoryTextLines();
    if (t.TraceListFrame != shown) t.TraceListLine = 0;  // the wanted number had no records
    // The command window has put the cursor at the start of a free row.
    if (static_cast<size_t>(t.TraceListLine) < lines.size()) ConsolePutString(lines[static_cast<size_t>(t.TraceListLine)]);
    if (static_cast<size_t>(++t.TraceListLine) >= lines.size()) {
        t.TraceListFrame = shown + 1;
        t.TraceListLine = 0;
    } else {
        t.TraceListFrame = shown;
    }
    // Keeps the paging keys in step with lines added this way.
    t.TraceCurrentFrame = t.TraceListFrame;
    t.TraceListPending = FramesRemain() ? 1 : 0;
}

}  // namespace orv
