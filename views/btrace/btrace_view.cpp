/*
 * Turns the call chain into list lines and takes the code window to the chosen call. CountItems
 * rebuilds the chain and gives its length; LineText and Show then read single items by index, so
 * an index holds only until the next count. The two column bits live in the stack walk's state,
 * not in the view; menu and function keys toggle them through one method, which stores them and
 * refreshes the list.
 */
#include "views/btrace/btrace_view.h"

#include <vector>

#include "engine/session_state.h"
#include "target/stack/stack_walk.h"
#include "views/btrace/btrace_line.h"
#include "views/frame/project_session.h"
#include "views/frame/window_kind.h"
#include "views/line_build_guard.h"
#include "views/running_refusal.h"

namespace orv::views {

namespace {

uint16_t& Options() { return StackWalk().BacktraceViewOptions; }

}  // namespace

BtraceView::BtraceView() : ListModel(kWindowBacktrace) { Position().HeaderRows = 0; }

uint64_t BtraceView::CountItems() {
    const LineBuildGuard guard;
    return static_cast<uint64_t>(CallChainBuild());
}

void BtraceView::Activated() { Refresh(true); }

// The buffer has one byte more than kCallChainLineSize and starts as zeros, so a line that fills
// the whole size still ends in a zero when it becomes a string.
std::string BtraceView::FullLine(uint64_t item) const {
    std::vector<char> line(kCallChainLineSize + 1, 0);
    CallChainLine(line.data(), static_cast<int>(item));
    return line.data();
}

int BtraceView::LineText(uint64_t item, std::string& text) {
    if (item >= Position().ItemCount) {
        text.clear();
        return kLineHidden;
    }
    text = BacktraceDisplayLine(FullLine(item), Options());
    return kLineNormal;
}

// The code frame's activation is listed before the jump, and an empty chain gives no action
// because there is no cursor item to read.
ViewActions BtraceView::Show() {
    if (!TargetStopped()) return RefusedWhileRunning();
    if (Position().ItemCount == 0) return {};
    // The jump reads the position field of the full line, so the source
    // line is found whatever the window shows.
    ViewActions actions = {ViewAction::Frame(kFrameActivateCode),
                           ViewAction::Command(kCmdJump, FullLine(Position().CursorItem()))};
    WindowSide().ReactivateKind = kWindowBacktrace + 1;
    return actions;
}

ViewActions BtraceView::ToggleOption(uint16_t bit) {
    if (!TargetStopped()) return RefusedWhileRunning();
    // Flips one column and leaves the other: with both shown the options are 3, and toggling
    // kBacktraceShowSource leaves 2, the address alone.
    Options() ^= bit;
    StoreViewOptions();
    Refresh(false);
    return {};
}

std::vector<MenuCommand> BtraceView::Commands() {
    const uint16_t o = Options();
    return MenuCommands(StoppedCommand(kBtraceCmdShow, "ｲﾝｽﾍﾟｸﾄ(&I)\tF6 , Ctrl+I", Position().ItemCount > 0), MenuSeparator(),
            StoppedCommand(kBtraceCmdSource, "ｿｰｽ(&S)\tF9", true, (o & kBacktraceShowSource) != 0),
            StoppedCommand(kBtraceCmdAddress, "ｱﾄﾞﾚｽ(&A)\tF7", true, (o & kBacktraceShowAddress) != 0));
}

ViewActions BtraceView::RunCommand(uint16_t action) {
    switch (action) {
    case kBtraceCmdShow: return Show();
    case kBtraceCmdSource: return ToggleOption(kBacktraceShowSource);
    case kBtraceCmdAddress: return ToggleOption(kBacktraceShowAddress);
    default: return {};
    }
}

ViewActions BtraceView::FunctionKey(int n, int modifiers) {
    switch (n) {
    case 6: return Show();
    case 7: return ToggleOption(kBacktraceShowAddress);
    case 9: return ToggleOption(kBacktraceShowSource);
    default: return ListModel::FunctionKey(n, modifiers);
    }
}

ViewActions BtraceView::Character(int ch) {
    if (ch == 9) return Show();   // Ctrl+I
    return {};
}

}  // namespace orv::views
