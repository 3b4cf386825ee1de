/*
 * Keeps the list of watches and formats a row for each. An entry is either an expression, stored
 * as a name handle, or a memory range read through the D command. WatchAdd finishes its checks
 * before it stores an entry, and WatchRemove takes out the entry and its tree lines together.
 * WatchLineFormat evaluates an expression again at each call, under the error trap and with the
 * caller's error flag put back, and its result tells the line tree whether the row has a value.
 */
#include "program/watch/watch_list.h"

#include <algorithm>
#include <vector>

#include "engine/console/console_output.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "program/expr/expr_numeric.h"
#include "program/values/print_commands.h"
#include "program/values/type_names.h"
#include "program/values/value_print.h"
#include "program/watch/line_tree.h"
#include "target/memory/memory_commands.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"
#include "target/run/run_state.h"

namespace orv {

WatchState& Watch() { return S().watch; }

namespace {

bool TargetRuns() { return (S().run.RunState & kRunRunning) != 0; }

// There is a single slot for the code, so the yield after storing it gives the GUI its turn before
// a second request overwrites the first. Outside the interpreter nothing is asked.
void Request(uint16_t code) {
    if (!Runtime().InInterpreter) return;
    Runtime().GuiRequest = code;
    YieldToGui();
}

std::string TrimBlanks(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

// The value of text at the program counter, without assignment, under the
// error trap; 0 when it evaluated. The command's error flag is kept.
int EvaluateWatch(ExprValue& value, const std::string& text, bool clearRange) {
    ExprState& ex = S().expr;
    if (clearRange) {
        ex.ExprValidFrom = 0;
        ex.ExprValidTo = 0;
    }
    const uint16_t savedError = ErrorFlag();
    ErrorFlag() = 0;
    // Starts as failed, so an evaluation broken off by the trap before the assignment does not
    // pass for a good one.
    int error = 1;
    const bool done = RunUnderErrorTrap([&] { error = ExprEvaluate(value, CurrentPc(), text.c_str(), false); });
    // The evaluator's own result says whether it worked; the scanner's flag
    // may be left set by a name lookup and means nothing here.
    if (!done && error == 0) error = 1;
    PendingMessage() = 0;
    ErrorFlag() = savedError;
    // Done here so that the type stored by WatchAdd and the one compared in WatchLineFormat agree
    // for an untyped result.
    if (value.type == kTypeUntyped) value.type = kTypeInt;
    return error;
}

bool SameText(const WatchEntry& e, const std::string& text) {
    return e.IsExpression && NameHandleToText(e.Text) == text;
}

}  // namespace

int WatchAdd(int source, const std::string& argument) {
    WatchState& w = Watch();
    const bool report = source == kWatchFromCommand;
    if (TargetRuns()) {
        if (report) ReportError(msg::kNotWhileTargetRuns);
        return 1;
    }
    if (w.WatchCount >= kWatchMax) {
        if (report) ReportError(msg::kCannotSetWatch);
        return 1;
    }
    WatchEntry entry;
    std::string text;
    const std::string trimmed = TrimBlanks(argument);
    if (source == kWatchFromCommand && (trimmed.empty() || trimmed[0] != '?')) {
        // The D command reads its arguments in the window form, dumping nothing.
        InterpState& in = S().interp;
        const char* saved = in.ScanPointer;
        // The D command scans from this shared pointer. It must be put back afterwards, because
        // trimmed is a local string that ends with this call.
        in.ScanPointer = trimmed.c_str();
        // D reports its own errors and then leaves the dump range unwritten (its
        // result cannot tell: the address message is number 0).
        DumpSpec spec;
        spec.count = 0;
        DumpCommand(1, &spec);
        in.ScanPointer = saved;
        if (spec.count == 0) return 1;
        entry.Address = spec.start;
        entry.ValidTo = 0;
        entry.Count = spec.count;
        entry.SizeLetter = spec.sizeLetter;
        // The size setting in force now is kept with the entry, and WatchLineFormat brings it back
        // while it prints the row.
        entry.SizeSetting = in.SizeLetter;
        entry.Radix = spec.radix;
    } else {
        // From the command, "? x" gives "x"; another source passes the expression without a '?'.
        text = source == kWatchFromCommand ? TrimBlanks(trimmed.substr(1)) : trimmed;
        ExprValue value;
        const int error = text.empty() ? 1 : EvaluateWatch(value, text, true);
        // Memory that cannot be read now may be by the next stop: the watch
        // is taken, and its row says why it has no value meanwhile.
        if ((error != 0 && error != kExprNoValue) || S().expr.ExprValidTo == 0) {
            if (report) ReportError(msg::kBadData);
            return 1;
        }
        entry.IsExpression = true;
        entry.Type = value.type;
        text.resize(std::min(text.size(), kTreeExpressionSize - 1));
    }
    for (int i = 0; i < w.WatchCount; ++i) {
        const WatchEntry& e = w.Entries[static_cast<size_t>(i)];
        // A new expression has no handle yet, so it is compared by its text. Because this comes
        // before TextToNameHandle, a refused duplicate creates no name.
        if (e == entry || (entry.IsExpression && SameText(e, text))) {
            if (report) ReportError(msg::kWatchGivenTwice);
            return 1;
        }
    }
    if (entry.IsExpression) {
        entry.Text = TextToNameHandle(text);
        if (entry.Text == 0) {
            if (report) ReportInfo(msg::kDebugAreaFull);
            return 1;
        }
    }
    w.Entries[static_cast<size_t>(w.WatchCount++)] = entry;
    Request(GuiReqShowWatch);
    Request(GuiReqRefreshWindows);
    return 0;
}

void WatchCommand() {
    const char* p = S().interp.ScanPointer ? S().interp.ScanPointer : "";
    WatchAdd(kWatchFromCommand, p);
}

void WatchRemove(int n) {
    WatchState& w = Watch();
    if (n < 0 || n >= w.WatchCount) return;
    WatchRemoveLines(n);
    // Removing watch 1 of 0 to 3 moves 2 and 3 down to 1 and 2, and the freed slot 3 is reset. The
    // tree lines go as well, so the open states of later watches stay with them.
    std::move(w.Entries.begin() + n + 1, w.Entries.begin() + w.WatchCount, w.Entries.begin() + n);
    w.Entries[static_cast<size_t>(--w.WatchCount)] = WatchEntry{};
}

void WatchRemoveAll() {
    for (int n = Watch().WatchCount - 1; n >= 0; --n) WatchRemove(n);
}

void WatchDeleteCommand() {
    if (TargetRuns()) {
        ReportError(msg::kNotWhileTargetRuns);
        return;
    }
    WatchState& w = Watch();
    if (w.WatchCount == 0) return;
    std::vector<int> numbers;
    const int n = NumberList(numbers, w.WatchCount);
    if (n < 0) {
        ReportError(msg::kNoSuchSetting);
        return;
    }
    // Numbers are 1-based as shown in the rows, and a count of 0 selects every watch. Going
    // downwards keeps the lower numbers valid: for 2 and 3 of 4 watches, 3 goes first and 2 still
    // names the same watch.
    for (int i = w.WatchCount; i >= 1; --i) {
        if (n == 0 || std::find(numbers.begin(), numbers.end(), i) != numbers.end()) WatchRemove(i - 1);
    }
    Request(GuiReqRefreshWindows);
}

std::string WatchExpression(int n) {
    const WatchState& w = Watch();
    // A dump watch has no expression, so its tree line gets an empty one.
    if (n < 0 || n >= w.WatchCount || !w.Entries[static_cast<size_t>(n)].IsExpression) return {};
    return NameHandleToText(w.Entries[static_cast<size_t>(n)].Text);
}

int WatchLineFormat(std::string& line, int n) {
    WatchState& w = Watch();
    line.clear();
    if (n < 0 || n >= w.WatchCount) return 0;
    const WatchEntry& e = w.Entries[static_cast<size_t>(n)];
    char number[8];
    std::snprintf(number, sizeof number, "%2d| ", n + 1);
    line = number;
    if (!e.IsExpression) {
        InterpState& in = S().interp;
        const uint16_t savedSize = in.SizeLetter;
        const uint16_t savedToWindow = in.ConsoleToWindow;
        in.SizeLetter = e.SizeSetting;
        // The line goes to the buffer, not to a window that captures output.
        in.ConsoleToWindow = 0;
        line += DumpLineText(e.Address, e.Radix, e.SizeLetter, e.Count, kDumpWatch);
        in.ConsoleToWindow = savedToWindow;
        in.SizeLetter = savedSize;
        return 1;
    }
    if (TargetRuns()) {
        line += "----------";
        return 1;
    }
    S().expr.ExprValidFrom = e.ValidFrom;
    S().expr.ExprValidTo = e.ValidTo;
    const std::string text = NameHandleToText(e.Text);
    ExprValue value;
    const int error = EvaluateWatch(value, text, false);
    // A value outside the memory map has none to show: the row gives the
    // map error where the value would stand.
    const bool unreadable = error == kExprNoValue || (error == 0 && ValueReadStatus(value) != 0);
    const bool shown = error == 0 && !unreadable &&
                       TypeEqual(static_cast<TypeIndex>(value.type), static_cast<TypeIndex>(e.Type), 0) != 0;
    std::vector<char> buffer(static_cast<size_t>(std::max<int>(S().screen.ScreenColumns, kTreeTextSize)) + 1, 0);
    const uint16_t savedError = ErrorFlag();
    CaptureBegin(buffer.data());
    RunUnderErrorTrap([&] {
        if (!shown) {
            ExprValue typed;
            // A row without a value prints the recorded type, so its front keeps the usual form.
            typed.type = e.Type;
            TypePrintName(typed);
        } else {
            TypePrintName(value);
        }
        ConsolePutString(text);
        ConsolePutString(" = ");
        if (shown) ValuePrint(value, kPrintFull);
        else if (unreadable) ConsolePutString(SkipLeadingBreak(MessageString(msg::kBusAddressMapError)));
        else ConsolePutString("????");
    });
    CaptureEnd();
    PendingMessage() = 0;
    ErrorFlag() = savedError;
    line += buffer.data();
    // A result of 0 makes WatchTreeBuild keep the former children of an open watch as stale lines
    // instead of rebuilding them.
    return shown ? 1 : 0;
}

}  // namespace orv
