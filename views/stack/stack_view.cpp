/*
 * Lists a fixed number of stack lines, each built on demand by the stack walk's line builder, and
 * switches two display options. Menu commands and function keys both end in RunCommand, which
 * refuses while the target runs. An accepted command flips its option bit, stores the options and
 * refreshes the lines.
 */
#include "views/stack/stack_view.h"

#include <vector>

#include "engine/session_state.h"
#include "target/stack/stack_walk.h"
#include "views/frame/project_session.h"
#include "views/frame/window_kind.h"
#include "views/line_build_guard.h"
#include "views/running_refusal.h"

namespace orv::views {

namespace {

uint16_t& Options() { return StackWalk().StackViewOptions; }

}  // namespace

StackView::StackView() : ListModel(kWindowStack) {
    Position().HeaderRows = 0;
    Position().ItemCount = kStackWindowLines;
}

int StackView::LineText(uint64_t item, std::string& text) {
    if (item >= kStackWindowLines) {
        text.clear();
        return kLineHidden;
    }
    // The line builder is given no buffer length, so the size must cover its longest line: 80
    // screen columns give 64 + 80 + 1024 = 1168 zeroed bytes.
    std::vector<char> line(static_cast<size_t>(64 + S().screen.ScreenColumns) + 1024, 0);
    {
        const LineBuildGuard guard;
        StackWindowLine(line.data(), static_cast<int>(item));
    }
    text = line.data();
    return kLineNormal;
}

std::vector<MenuCommand> StackView::Commands() {
    return MenuCommands(StoppedCommand(kStackCmdSymbol, "ｼﾝﾎﾞﾙ表示(&S)\tF6", true, (Options() & 1) != 0),
            StoppedCommand(kStackCmdAddress, "ｱﾄﾞﾚｽ表示(&A)\tF7", true, (Options() & 2) != 0));
}

ViewActions StackView::RunCommand(uint16_t action) {
    if (action != kStackCmdSymbol && action != kStackCmdAddress) return {};
    if (!TargetStopped()) return RefusedWhileRunning();
    // XOR flips one bit and keeps the others: options 3 become 2 on the symbol command.
    Options() ^= action == kStackCmdSymbol ? 1 : 2;
    StoreViewOptions();
    // The line count is fixed, so no recount is asked for.
    Refresh(false);
    return {};
}

ViewActions StackView::FunctionKey(int n, int modifiers) {
    if (n == 6) return RunCommand(kStackCmdSymbol);
    if (n == 7) return RunCommand(kStackCmdAddress);
    return ListModel::FunctionKey(n, modifiers);
}

}  // namespace orv::views
