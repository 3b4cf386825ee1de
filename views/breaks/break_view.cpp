/*
 * Presents the breakpoint list as lines of text and turns the cursor position, keys and menu
 * choices into actions for the caller to carry out. The entry under the cursor is parsed back out
 * of its displayed line. Function keys and menu commands meet in RunCommand, whose toggle and
 * deletes go on to LineAction, which packs line and action into one word. Both refuse while the
 * target runs. The range checks use the item count kept in the list position, so Recount has to
 * follow a change of the list.
 */
#include "views/breaks/break_view.h"

#include "engine/host/trapped_request.h"
#include "engine/session_state.h"
#include "engine/string_table.h"
#include "target/run/breakpoints.h"
#include "views/frame/window_kind.h"
#include "views/line_build_guard.h"
#include "views/running_refusal.h"

namespace orv::views {

namespace {

constexpr int kMenuTextDisable = 1005;
constexpr int kMenuTextEnable = 1006;

int BreakpointCount() { return Breaks().BreakpointCount; }

}  // namespace

// Columns count from 0 and missing ones read as blanks, so an empty line gives entry 0, disabled.
// " 12  E" gives entry 12, enabled; a "B" in column 1 makes the line number itself the entry.
BreakCursorEntry ParseCursorLine(const std::string& text, int line) {
    BreakCursorEntry e;
    auto at = [&](size_t i) { return i < text.size() ? text[i] : ' '; };
    if (at(1) == 'B') {
        e.entry = line;
    } else {
        auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 0; };
        e.entry = digit(at(1)) * 10 + digit(at(2));
    }
    e.enabled = at(5) == 'E';
    return e;
}

uint32_t BreakActionWord(uint64_t line, uint16_t action) { return static_cast<uint32_t>((line & 0xFF) | action); }

BreakView::BreakView() : ListModel(kWindowBreak) {
    // The header is a line of the list: the cursor may stand on it.
    Position().HeaderRows = 0;
    Position().ItemCount = CountItems();
}

uint64_t BreakView::CountItems() {
    const LineBuildGuard guard;
    // The mask keeps the count between 0 and 32767.
    return static_cast<uint64_t>(BreakWindowLineCount() & 0x7FFF);
}

int BreakView::LineText(uint64_t item, std::string& text) {
    const uint64_t count = Position().ItemCount;
    if (item >= count) {
        text.clear();
        return kLineHidden;
    }
    if (item > 0 && count == 1) {
        text.clear();
        return kLineNormal;
    }
    const LineBuildGuard guard;
    text = BreakWindowLine(static_cast<int>(item));
    return kLineNormal;
}

void BreakView::Recount(bool cursorToLast) {
    ListPosition& p = Position();
    p.ItemCount = CountItems();
    if (cursorToLast && p.ItemCount > 1) {
        p.TopItem = p.ItemCount > p.VisibleRows ? static_cast<int64_t>(p.ItemCount - p.VisibleRows) : 0;
        p.CursorRow = static_cast<uint16_t>(std::min<uint64_t>(p.ItemCount, p.VisibleRows) - 1);
    }
    Refresh(false);
}

BreakCursorEntry BreakView::CursorEntry() {
    std::string text;
    const uint64_t line = Position().CursorItem();
    // A cursor past the end leaves the text empty, which parses as entry 0, disabled.
    LineText(line, text);
    return ParseCursorLine(text, static_cast<int>(line));
}

// A breakpoint line or an access-break event line; not the header and not
// the access-break section's own header behind the breakpoints.
bool BreakView::OnEntryLine() const {
    const uint64_t line = Position().CursorItem();
    const uint64_t n = static_cast<uint64_t>(BreakpointCount());
    if (line == 0 || line >= Position().ItemCount) return false;
    return line <= n || line >= n + 2;
}

ViewActions BreakView::LineAction(uint16_t action) {
    if (!TargetStopped()) return RefusedWhileRunning();
    // Deleting all concerns no single entry, so the cursor may also stand on a header; the other
    // actions need an entry line and beep without one.
    const bool within = action == kBreakDeleteAll ? Position().CursorItem() < Position().ItemCount : OnEntryLine();
    if (!within) return {ViewAction::BeepAction()};
    return {ViewAction::Command(kCmdBreakAction, {}, BreakActionWord(Position().CursorItem(), action))};
}

// The engine answers 0x2001 with the refresh request whose bit 0 puts the
// cursor on the last line, where the new breakpoint is.
ViewActions BreakView::RefreshWithCursorLast() { return {ViewAction::Command(kCmdBreakAction, {}, kBreakRefresh | 1)}; }

ViewActions BreakView::DialogAccepted() {
    Recount(true);
    return RefreshWithCursorLast();
}

ViewActions BreakView::SelectItem() {
    if (!TargetStopped()) return RefusedWhileRunning();
    // Selecting a header does nothing, where LineAction would beep.
    if (!OnEntryLine()) return {};
    return LineAction(kBreakToggle);
}

std::vector<MenuCommand> BreakView::Commands() {
    const bool entryLine = OnEntryLine();
    const BreakCursorEntry entry = CursorEntry();
    MenuCommand toggle = StoppedCommand(kBreakCmdToggle, "", entryLine);
    toggle.text = std::string(StringTableEntry(entry.enabled ? kMenuTextDisable : kMenuTextEnable));
    return MenuCommands(
        // Up to 15 breakpoints, however many access-break lines are listed.
        StoppedCommand(kBreakCmdAdd, "ﾌﾞﾚｰｸ設定(&A)..\tIns", BreakpointCount() < kUserBreakpoints),
        toggle,
        StoppedCommand(kBreakCmdDelete, "削除(&C)\tDel", entryLine),
        StoppedCommand(kBreakCmdDeleteAll, "全て削除(&l)\tF3", Position().CursorItem() < Position().ItemCount),
        StoppedCommand(kBreakCmdSave, "設定のｾｰﾌﾞ(&S)\tF4", BreakpointCount() > 0),
        StoppedCommand(kBreakCmdLoad, "設定のﾛｰﾄﾞ(&L)\tF6", SavedBreakpointText().has_value()),
        StoppedCommand(kBreakCmdAccess, "ｱｸｾｽﾌﾞﾚｰｸ(&B)..\tF7")
    );
}

ViewActions BreakView::RunCommand(uint16_t action) {
    // The function keys arrive here without passing the menu's enablers, so the conditions are
    // tested again.
    if (!TargetStopped()) return RefusedWhileRunning();
    switch (action) {
    case kBreakCmdAdd:
        if (BreakpointCount() >= kUserBreakpoints) return {ViewAction::BeepAction()};
        return {ViewAction::Dialog(kBreakpointDialogId, TrappedSetBreakpoint)};
    case kBreakCmdToggle: return LineAction(kBreakToggle);
    case kBreakCmdDelete: return LineAction(kBreakDelete);
    case kBreakCmdDeleteAll: return LineAction(kBreakDeleteAll);
    case kBreakCmdLoad: {
        if (!SavedBreakpointText()) return {ViewAction::BeepAction()};
        ViewActions actions = {ViewAction::Trapped(TrappedLoadBreakpoints, {})};
        // The refresh is queued behind the load, so that it finds the loaded breakpoints.
        for (ViewAction& a : RefreshWithCursorLast()) actions.push_back(std::move(a));
        return actions;
    }
    case kBreakCmdSave:
        if (BreakpointCount() == 0) return {ViewAction::BeepAction()};
        return {ViewAction::Trapped(TrappedSaveBreakpoints, {})};
    case kBreakCmdAccess: return {ViewAction::Frame(kFrameAccessBreakSettings)};
    default: return {};
    }
}

ViewActions BreakView::FunctionKey(int n, int modifiers) {
    switch (n) {
    case 3: return RunCommand(kBreakCmdDeleteAll);
    case 4: return RunCommand(kBreakCmdSave);
    case 6: return RunCommand(kBreakCmdLoad);
    case 7: return RunCommand(kBreakCmdAccess);
    case 9: return RunCommand(kBreakCmdToggle);
    default: return ListModel::FunctionKey(n, modifiers);
    }
}

}  // namespace orv::views
