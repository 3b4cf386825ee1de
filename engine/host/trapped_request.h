// Engine work that window-side code needs at once, run under the engine's
// error trap on the window side's stack, and text handed to the engine as if
// typed.
#pragma once

#include <string>

namespace orv {

enum TrappedKind : int {
    TrappedSetBreakpoint = 0,
    TrappedLoad = 2,
    TrappedDeleteWatch = 3,
    TrappedParseAddress = 4,
    TrappedChangeData = 5,
    TrappedShowPc = 7,
    TrappedGoTo = 8,
    TrappedLoadBreakpoints = 9,
    TrappedSaveBreakpoints = 10,
    TrappedRelayout = 11,
    TrappedTraceToggle = 13,
};

// 1 when the operation reported an error (already shown in the status bar).
int RunTrappedRequest(const std::string& text, int kind);

// Copies text (at most 1023 characters) into ScratchText; with flag set it
// becomes typed-ahead input read at the engine's next key poll.
void SubmitCommandText(const std::string& text, int flag);

// Actions of the kinds whose commands live in other modules register here
// (RuntimeState::TrappedActions); a kind without an action reports the
// command error.
using TrappedAction = void (*)();
inline constexpr int kTrappedActionKinds = 15;
void SetTrappedAction(int kind, TrappedAction action);

}  // namespace orv
