#include "views/registers/register_view.h"

#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/session_state.h"
#include "target/registers/register_table.h"
#include "views/frame/project_session.h"
#include "views/frame/window_kind.h"
#include "views/line_build_guard.h"
#include "views/running_refusal.h"

namespace orv::views {

namespace {

uint16_t& Options() { return Registers().RegisterViewOptions; }

// The general registers' lines: R0 .. R31, then PC.
constexpr int kPcLine = 32;

}  // namespace

RegisterView::RegisterView() : ListModel(kWindowRegister) {
    Position().HeaderRows = 0;
    Position().ItemCount = CountItems();
}

uint64_t RegisterView::CountItems() { return static_cast<uint64_t>(RegisterWindowLayout()); }

int RegisterView::LineText(uint64_t item, std::string& text) {
    if (item >= Position().ItemCount) {
        text.clear();
        return kLineHidden;
    }
    {
        const LineBuildGuard guard;
        text = RegisterLineText(static_cast<int>(item));
    }
    if (item == Position().CursorItem()) cursorLine_ = text;
    return kLineNormal;
}

ViewActions RegisterView::Edit(int action) {
    if (!TargetStopped()) return RefusedWhileRunning();
    const int line = static_cast<int>(Position().CursorItem());
    // Clear, increment and decrement of R1..PC are probe transfers, which
    // give 0 when they worked; the rest opens the register dialog, which
    // gives 0 when nothing was changed (R0, a header line, Cancel).
    const bool transfer = action != 0 && line >= 1 && line <= kPcLine;
    int result = 0;
    // The edit reads and writes through the probe: an abort inside must
    // end here, not unwind into the window side.
    const bool completed = RunUnderErrorTrap([&] { result = RegisterWindowEdit(false, action, line); });
    PendingMessage() = 0;
    const bool changed = completed && line != 0 && (transfer ? result == 0 : result != 0);
    if (!changed) return {ViewAction::BeepAction()};
    return {};
}

ViewActions RegisterView::ToggleOption(uint16_t bit) {
    if (!TargetStopped()) return RefusedWhileRunning();
    Options() ^= bit;
    StoreViewOptions();
    // The system registers change the line count; the other options only
    // the texts.
    Refresh(bit == kRegViewSystem);
    return {};
}

ViewActions RegisterView::SelectItem() { return RunCommand(kRegCmdChange); }

std::vector<MenuCommand> RegisterView::Commands() {
    const uint16_t o = Options();
    return MenuCommands(
        StoppedCommand(kRegCmdInitialise, "初期化(&Z)\tF3"),
        StoppedCommand(kRegCmdIncrement, "ｲﾝｸﾘﾒﾝﾄ(&+)"),
        StoppedCommand(kRegCmdDecrement, "ﾃﾞｸﾘﾒﾝﾄ(&-)"),
        StoppedCommand(kRegCmdChange, "値の変更(&C)\tEnter"),
        MenuSeparator(),
        StoppedCommand(kRegCmdDecimal, "10進数表示(&D)\tF9", true, (o & kRegViewDecimal) != 0),
        StoppedCommand(kRegCmdSymbol, "ｼﾝﾎﾞﾙ表示(&S)\tF6", true, (o & kRegViewSymbol) != 0),
        StoppedCommand(kRegCmdMemory, "ﾒﾓﾘ表示(&M)\tF7", true, (o & kRegViewMemory) != 0),
        StoppedCommand(kRegCmdSystem, "ｼｽﾃﾑﾚｼﾞｽﾀ表示(&0)", true, (o & kRegViewSystem) != 0)
    );
}

ViewActions RegisterView::RunCommand(uint16_t action) {
    switch (action) {
    case kRegCmdChange: return Edit(0);
    case kRegCmdInitialise: return Edit(kRegClear);
    case kRegCmdIncrement: return Edit(kRegIncrement);
    case kRegCmdDecrement: return Edit(kRegDecrement);
    case kRegCmdDecimal: return ToggleOption(kRegViewDecimal);
    case kRegCmdMemory: return ToggleOption(kRegViewMemory);
    case kRegCmdSymbol: return ToggleOption(kRegViewSymbol);
    case kRegCmdSystem: return ToggleOption(kRegViewSystem);
    default: return {};
    }
}

ViewActions RegisterView::FunctionKey(int n, int modifiers) {
    // The keys run the commands past their menu states; each refuses itself
    // while the target runs.
    switch (n) {
    case 3: return RunCommand(kRegCmdInitialise);
    case 6: return RunCommand(kRegCmdSymbol);
    case 7: return RunCommand(kRegCmdMemory);
    case 9: return RunCommand(kRegCmdDecimal);
    default: return ListModel::FunctionKey(n, modifiers);
    }
}

}  // namespace orv::views
