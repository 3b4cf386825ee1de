// State of the engine's coroutine and of the two records through which the
// engine and its host talk: the key mailbox and the request block.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/host/gui_request.h"
#include "engine/host/trapped_request.h"

namespace orv {

class EngineCoroutine;  // engine/host/coroutine.cpp

inline constexpr uint16_t kShutdownKey = 0xFFFF;
inline constexpr int kMessageTextSize = 1024;

// InterpreterWait values and bits.
inline constexpr uint16_t kWaitInput = 1;     // waiting for a key or an answer
inline constexpr uint16_t kWaitBusy = 9;      // mid-command time slice
inline constexpr uint16_t kWaitParked = 5;    // InterpreterIdle
inline constexpr uint16_t kWaitStopBit = 1;   // bit 0: stop resuming for now
inline constexpr uint16_t kWaitNoCaretBit = 4;
inline constexpr uint16_t kWaitBusyBit = 8;

// A key typed while the engine could not take it yet (engine/console/typed_keys.h).
struct TypedKey {
    uint16_t character = 0;
    uint16_t key = 0;
    uint16_t modifiers = 0;
};

struct RuntimeState {
    // --- the switch ----------------------------------------------------------
    uint32_t InInterpreter = 0;     // 1 while the engine runs
    uint32_t MainLoopReached = 0;   // set before the first command line runs
    uint32_t TrapSaved = 0;         // 1 while an error trap is armed
    uint32_t TrapDepth = 0;         // armed traps; they nest
    uint32_t MainLoopSaved = 0;     // the main loop's landing point exists
    uint32_t ForceGuiStack = 0;     // host-stack calls switch stacks although InInterpreter is 0

    // --- key mailbox (InputEvent) --------------------------------------------
    uint16_t InputChar = 0;
    uint16_t InputKey = 0;          // bit 15: window-side command; 0xFFFF shutdown
    uint16_t InputModifiers = 0;    // 1 Shift, 8 Alt, 16 Ctrl
    uint16_t PendingMessage = 0;    // message number + 1 left outside the engine
    // Keys typed ahead of the engine, oldest first, and the modifiers the
    // host last reported held (the mailbox's once a typed-ahead key is taken).
    std::deque<TypedKey> TypedKeys;
    uint16_t HeldModifiers = 0;

    uint16_t InterpreterWait = 0;

    // --- request block -------------------------------------------------------
    uint16_t GuiRequest = 0;
    GuiRequestArgs Args;
    std::string MessageText;        // at most kMessageTextSize - 1 bytes
    std::array<TrappedAction, kTrappedActionKinds> TrappedActions{};

    // --- the coroutine itself (owned here so a session frees its stack) ------
    std::shared_ptr<EngineCoroutine> Coroutine;
    // Run by the engine, on its own stack, when the shutdown key reaches any
    // of its waits (the shutdown command: state file, key record file, idle).
    std::function<void()> ShutdownCommand;
    bool ShutdownRunning = false;
};

RuntimeState& Runtime();

}  // namespace orv
