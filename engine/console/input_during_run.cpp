#include "engine/console/input_during_run.h"

#include <cstdint>

#include "engine/console/input_poll.h"
#include "engine/console/input_state.h"
#include "engine/console/key_commands.h"
#include "engine/console/key_input.h"
#include "engine/errors.h"
#include "engine/host/runtime_state.h"
#include "engine/session_state.h"
#include "target/run/run_control.h"

namespace orv {

namespace {

// Handler numbers: the input switch between the windows (Home) and the end
// of a step loop (Ctrl+0).
constexpr int kSwitchInputWindow = 29;
constexpr int kEndStepLoop = 50;
constexpr uint8_t kCtrlC = 3;

void ReportTargetRuns() { ReportErrorClass(status::kTargetRunning, ErrClassStatusText); }

// Clicks refuse a breakpoint toggle themselves and otherwise only move the
// code cursor or the input; the cursor marks and the thumb's tracking touch
// nothing of the target; shutdown is never refused.
bool CommandNeedsNoStop(uint16_t code) {
    switch (code) {
    case GuiCmdClick:
    case GuiCmdDoubleClick:
    case GuiCmdCursorMarkOn:
    case GuiCmdCursorMarkOff:
    case GuiCmdThumbTrack:
    case GuiCmdShutdown:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool RunAnswersKeyAtOnce(int character, int key, int modifiers) {
    if (!RunInProgress()) return false;
    const int handler = KeyMapHandler(character == 0 ? key : 0, character, modifiers, Input().TmiroKeys);
    if (handler == kEndStepLoop) return true;
    return handler != 0 && RunGoesOn();
}

void AnswerInputDuringRun() {
    RuntimeState& rt = Runtime();
    InputState& in = Input();
    if (rt.InputKey & 0x8000) {
        if (CommandNeedsNoStop(rt.InputKey)) {
            ConsoleEvent();
            return;
        }
        rt.InputKey = 0;
        ReportTargetRuns();
        return;
    }
    const int handler = KeyMapHandler(in.KeyChar == 0 ? in.KeyCode : 0, in.KeyChar, in.KeyModifiers, in.TmiroKeys);
    if (in.KeyChar != 0) {
        // Of the key commands typed as Ctrl characters only Ctrl+0 is for a
        // run; Ctrl+C is the caller's, as a stop.
        if (handler == 0 || in.KeyChar == kCtrlC) return;
        if (handler == kEndStepLoop) RunKeyHandler(handler);
        else ReportTargetRuns();
        in.KeyChar = 0;
        return;
    }
    if (in.KeyCode == 0) return;
    in.KeyCode = 0;
    if (handler == kSwitchInputWindow) RunKeyHandler(handler);
    else if (handler != 0) ReportTargetRuns();
}

}  // namespace orv
