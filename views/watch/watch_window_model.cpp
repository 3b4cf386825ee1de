/*
 * Turns the keys and menu ids of the two tree windows into lists of view actions. Keys and menu
 * entries lead to the same handlers, which refuse while the target runs, then check the cursor
 * line or the counts, and then answer with a command, a request, a dialog, a beep or nothing.
 * WatchStates and LocalStates read what is possible from the text of the cursor line; Commands
 * enables menu entries with them, and WatchIt and Delete test the same rules because a key can
 * arrive when the entry is disabled.
 */
#include "views/watch/watch_window_model.h"

#include "engine/host/host_text.h"
#include "program/watch/watch_state.h"
#include "target/memory/target_memory.h"
#include "target/run/run_state.h"

namespace orv::views {

namespace {

// In "12|+buf" columns 0 and 1 are the number, column 2 the bar and column 3 the marker. Delete
// cuts out exactly these two characters to name the watch.
constexpr int kWatchNumberWidth = 2;
// A watch's own line: its number, '|', then the marker place.
constexpr size_t kWatchMarkerColumn = 3;

bool TargetRunning() { return (Run().RunState & kRunRunning) != 0; }

ViewActions Refused() { return {ViewAction::Status(kStatusRefusedWhileRunning)}; }

// Menu texts are written here as UTF-8; the windows take cp932.
std::string Text(std::string_view utf8) { return Utf8ToCp932(utf8); }

// Element and member lines are indented: their second character is a blank.
bool IsChildLine(const std::string& line) { return line.size() > 1 && line[1] == ' '; }
bool IsMarker(char c) { return c == '+' || c == '-'; }

// The line's marker, after the watch number or the indentation.
bool OpensWatchLine(const std::string& line) {
    if (line.empty()) return false;
    if (!IsChildLine(line)) return line.size() > kWatchMarkerColumn && IsMarker(line[kWatchMarkerColumn]);
    // The depth of the indentation varies, so the marker is the first character that is not blank:
    // column 4 in "    +next". A line of blanks finds nothing and cannot be opened.
    const size_t at = line.find_first_not_of(' ');
    return at != std::string::npos && IsMarker(line[at]);
}

// Local lines carry no watch number, so one search serves top level and member lines alike.
bool OpensLocalLine(const std::string& line) {
    const size_t at = line.find_first_not_of(' ');
    return at != std::string::npos && IsMarker(line[at]);
}

}  // namespace

WatchCommandStates WatchStates(const std::string& cursorLine, int watchCount, bool running) {
    WatchCommandStates s;
    // All states start as false, so a running target disables every entry.
    if (running) return s;
    const bool any = watchCount > 0;
    s.watch = IsChildLine(cursorLine) && watchCount >= 1 && watchCount < kWatchMax;
    s.inspect = any;
    // An empty line is not a child line either, so without the test for empty a cursor on no row
    // would count as a watch's own line.
    s.remove = any && !cursorLine.empty() && !IsChildLine(cursorLine);
    s.removeAll = any;
    s.add = watchCount < kWatchMax;
    s.elements = any && OpensWatchLine(cursorLine);
    return s;
}

LocalCommandStates LocalStates(const std::string& cursorLine, int lineCount, bool running) {
    LocalCommandStates s;
    if (running || lineCount == 0) return s;
    s.watchInspect = true;
    s.elements = OpensLocalLine(cursorLine);
    return s;
}

TreeWindowModel::TreeWindowModel(LineTreeKind kind) : LineTreeView(kind) {}

uint64_t TreeWindowModel::CountItems() {
    // Must come before the rebuild, which would otherwise take its values from memory read
    // earlier.
    if (IsWatch() && TargetRunning()) InvalidateReadCache();
    return LineTreeView::CountItems();
}

// A cursor beyond the last row gives the empty string, which the state functions treat as a line
// that cannot be watched, removed or opened.
const std::string& TreeWindowModel::CursorLine() const {
    return Line(static_cast<int>(Position().CursorItem()));
}

ViewActions TreeWindowModel::SelectItem() {
    if (TargetRunning()) return Refused();
    if (Position().ItemCount == 0) return {};
    // Toggle only records the wish; the refresh rebuilds the tree and makes it visible. A line
    // that cannot be toggled costs no rebuild.
    if (Toggle(static_cast<int>(Position().CursorItem()))) Refresh(true);
    return {};
}

ViewActions TreeWindowModel::Inspect() {
    if (TargetRunning()) return Refused();
    // Each window has its own test for having nothing to inspect: the number of watches or the
    // number of rows. Either way the result is an empty list, without a beep.
    if (IsWatch() ? Watch().WatchCount == 0 : LineCount() == 0) return {};
    const std::string expression = LineExpression(static_cast<int>(Position().CursorItem()));
    return {ViewAction::Command(kCmdInspect, expression)};
}

ViewActions TreeWindowModel::WatchIt() {
    if (TargetRunning()) return Refused();
    if (IsWatch()) {
        // Running is passed as false because that case has already returned. A watch's own line,
        // or a list already holding kWatchMax watches, ends in a beep.
        if (!WatchStates(CursorLine(), Watch().WatchCount, false).watch) return {ViewAction::BeepAction()};
    } else if (LineCount() == 0) {
        return {};
    }
    const std::string expression = LineExpression(static_cast<int>(Position().CursorItem()));
    return {ViewAction::Command(kCmdAddWatch, expression)};
}

ViewActions TreeWindowModel::Delete() {
    if (TargetRunning()) return Refused();
    const std::string& line = CursorLine();
    if (!WatchStates(line, Watch().WatchCount, false).remove) return {ViewAction::BeepAction()};
    // For "12|+buf" the request carries "12". It stands ahead of the refresh, since a refresh done
    // first would still show the watch.
    return {ViewAction::Trapped(kTrappedDeleteWatch, line.substr(0, kWatchNumberWidth)),
            ViewAction::Frame(kFrameRefresh)};
}

ViewActions TreeWindowModel::DeleteAll() {
    if (TargetRunning()) return Refused();
    if (Watch().WatchCount == 0) return {};
    // The star takes the place of a watch number and means all of them.
    return {ViewAction::Trapped(kTrappedDeleteWatch, "*"), ViewAction::Frame(kFrameRefresh)};
}

ViewActions TreeWindowModel::Add() {
    if (TargetRunning()) return Refused();
    // The same limit as the add state; the Ins key reaches this point even when the menu entry is
    // disabled.
    if (Watch().WatchCount >= kWatchMax) return {ViewAction::BeepAction()};
    return {ViewAction::Dialog(kDialogWatchAdd, -1)};
}

ViewActions TreeWindowModel::Offset() {
    if (TargetRunning()) return Refused();
    // The flag lives in the shared watch state, where Commands reads it again for the offset
    // entry.
    Watch().ShowLocation = !Watch().ShowLocation;
    return {ViewAction::Frame(kFrameRefresh)};
}

// A key that has no meaning in this kind of window, F3 in Local or F9 in Watch, breaks out of the
// switch and is left to ListModel.
ViewActions TreeWindowModel::FunctionKey(int n, int modifiers) {
    switch (n) {
    case 3:
        if (IsWatch()) return DeleteAll();
        break;
    case 6: return Inspect();
    case 7: return WatchIt();
    case 9:
        if (!IsWatch()) return Offset();
        break;
    default: break;
    }
    return ListModel::FunctionKey(n, modifiers);
}

ViewActions TreeWindowModel::InsertKey() { return IsWatch() ? Add() : ViewActions{}; }
ViewActions TreeWindowModel::DeleteKey() { return IsWatch() ? Delete() : ViewActions{}; }

ViewActions TreeWindowModel::Character(int ch) {
    switch (ch) {
    case 9: return Inspect();
    case 23: return WatchIt();
    default: return {};
    }
}

std::vector<MenuCommand> TreeWindowModel::Commands() {
    const bool running = TargetRunning();
    if (IsWatch()) {
        const WatchCommandStates s = WatchStates(CursorLine(), Watch().WatchCount, running);
        return MenuCommands(
            MenuCommand{kCmInspectIt, s.inspect, false, Text("ｲﾝｽﾍﾟｸﾄ(&I)\tF6 , Ctrl+I")},
            MenuCommand{kCmWatchIt, s.watch, false, Text("ｳｫｯﾁ(&W)\tF7 , Ctrl+W")},
            MenuCommand{kCmWatchElements, s.elements, false, Text("要素の表示(&+)\tEnter")},
            MenuCommand{kCmWatchAdd, s.add, false, Text("ｳｫｯﾁ追加(&A)..\tIns")},
            MenuCommand{kCmWatchDelete, s.remove, false, Text("取り消し(&C)\tDel")},
            MenuCommand{kCmWatchDeleteAll, s.removeAll, false, Text("全て取り消し(&l)\tF3")}
        );
    }
    const LocalCommandStates s = LocalStates(CursorLine(), LineCount(), running);
    return MenuCommands(
        MenuCommand{kCmInspectIt, s.watchInspect, false, Text("ｲﾝｽﾍﾟｸﾄ(&I)\tF6 , Ctrl+I")},
        MenuCommand{kCmWatchIt, s.watchInspect, false, Text("ｳｫｯﾁ(&W)\tF7 , Ctrl+W")},
        MenuCommand{kCmLocalElements, s.elements, false, Text("要素表示(&+)\tEnter")},
        MenuCommand{0, true, false, ""},
        MenuCommand{kCmLocalOffset, s.watchInspect, Watch().ShowLocation, Text("ｵﾌｾｯﾄ(&O)\tF9")}
    );
}

// An id that belongs to the other window gives an empty list. The two element ids need no such
// test, because SelectItem works on whichever tree this model holds.
ViewActions TreeWindowModel::RunCommand(uint16_t action) {
    switch (action) {
    case kCmInspectIt: return Inspect();
    case kCmWatchIt: return WatchIt();
    case kCmWatchElements:
    case kCmLocalElements: return SelectItem();
    case kCmWatchAdd: return IsWatch() ? Add() : ViewActions{};
    case kCmWatchDelete: return IsWatch() ? Delete() : ViewActions{};
    case kCmWatchDeleteAll: return IsWatch() ? DeleteAll() : ViewActions{};
    case kCmLocalOffset: return IsWatch() ? ViewActions{} : Offset();
    default: return {};
    }
}

}  // namespace orv::views
