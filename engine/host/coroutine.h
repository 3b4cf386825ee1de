// The engine runs as a coroutine beside its host on one thread. The host
// resumes it; the engine yields back when it waits for input, needs the host
// or has used its time slice.
//
// Errors inside the engine do not return through the callers: an abort is
// the exception EngineAbort, caught at the innermost landing point on the
// same stack (the main loop, or an armed error trap). Exceptions never cross
// a stack switch: the coroutine entry and every host-to-engine entry catch
// them. Landing code resets engine globals itself; RAII is for host resources.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/host/runtime_state.h"

namespace orv {

// An abort to the main loop or the innermost error trap. Deliberately not a
// std::exception, so that generic handlers of library errors let it pass.
struct EngineAbort {};

// Unwinds a suspended engine at shutdown. Error traps and the main loop let
// it pass; only the coroutine entry stops it. Engine code must not swallow it
// (no catch (...) without rethrow).
struct EngineTerminate {};

// The engine's stack: the designed 128 KB, zero-filled, with a guard page
// below it. Sanitizer builds get a larger one, their frames are far bigger.
#if defined(ORVANTE_SANITIZE)
inline constexpr std::size_t kInterpreterStackSize = 4 * 1024 * 1024;
#else
inline constexpr std::size_t kInterpreterStackSize = 128 * 1024;
#endif

// --- host side ---------------------------------------------------------------

// Allocates the engine's stack and points the engine at entry (the first
// resume starts it). Replaces an engine that was started before (it is
// unwound and freed first).
void StartInterpreter(std::function<void()> entry);

// Continues the engine until it yields. Serves the engine's calls that must
// run on the host's stack meanwhile. Does nothing when no engine was started,
// when the engine has finished, or when called from the engine's own stack or
// from inside a host-stack call.
void ResumeInterpreter();

// True while an engine exists that has not run to its end.
bool InterpreterAlive();

// Unwinds a suspended engine (EngineTerminate through its frames) and frees
// its stack. Safe to call at any time outside the engine, and more than once.
void FreeInterpreter();

// Deepest use of the engine's stack so far, in bytes (the stack is
// zero-filled, so the lowest byte ever written tells it).
std::size_t InterpreterStackHighWater();

// --- engine side ---------------------------------------------------------------

// Gives control to the host. Does nothing when the engine is not running
// (InInterpreter 0) or when not on the engine's stack, so engine code that
// the host calls directly may yield without harm. When the host resumes the
// engine with the shutdown key in the mailbox and Runtime().ShutdownCommand
// is set, the shutdown command runs right here, wherever the engine waited.
void YieldToGui();

// Parks the engine for good: request 100 and wait word 5 on every resume.
[[noreturn]] void InterpreterIdle();

// True while the current code runs on the engine's own stack.
bool OnInterpreterStack();

// --- aborts and error traps -----------------------------------------------------

// Marks the main loop's landing point as set up (the main loop catches
// EngineAbort around each command line).
void SaveMainLoopContext();
void MarkMainLoopReached();

// Arms / disarms an error trap. Traps nest: an abort lands behind the
// innermost armed one.
void ErrorTrapSave();
void ErrorTrapRestore();
bool IsTrapSaved();

// Throws EngineAbort after the designed preparations (boxes for aborts with
// no landing point, console region given back inside the engine).
[[noreturn]] void AbortToMainLoop();

// The error trap as one call: arm, run work unless a message is already
// pending, land here on an abort, disarm. Gives true when work ran to its
// end. The caller then tests PendingMessage and the error flag, as before.
template <class F>
bool RunUnderErrorTrap(F&& work) {
    ErrorTrapSave();
    bool completed = false;
    if (Runtime().PendingMessage == 0) {
        try {
            std::forward<F>(work)();
            completed = true;
        } catch (const EngineAbort&) {
            // Landed: the abort's message is pending or the error flag is set.
        } catch (...) {
            ErrorTrapRestore();
            throw;
        }
    }
    ErrorTrapRestore();
    return completed;
}

// Host-to-engine entry without a trap of the caller's own: engine code run
// directly on the host's stack. An abort inside ends the action here (the
// "ABORT(RETMAIN1)" box was shown when no trap was armed). Gives true when
// work ran to its end.
template <class F>
bool RunEngineAction(F&& work) {
    try {
        std::forward<F>(work)();
        return true;
    } catch (const EngineAbort&) {
        return false;
    }
}

// --- calls on the host's stack -------------------------------------------------

namespace detail {
// Parks thunk for the host, switches to it and back; the host runs thunk
// inside ResumeInterpreter on its own stack.
void CallOnGuiStack(void (*thunk)(void*), void* data);
bool NeedGuiStack();
}  // namespace detail

// Runs call on the host's stack whenever it is made on the engine's stack
// (also while engine code is marked as not running, which ForceGuiStack
// asked for in the designs); in place on the host's own stack. The value and
// any exception of call come back unchanged. This is the bracket of every
// probe-library call and of the error beep.
template <class F>
auto RunOnGuiStack(F&& call) -> std::invoke_result_t<F&> {
    using R = std::invoke_result_t<F&>;
    if (!detail::NeedGuiStack()) return call();
    struct Box {
        F* call;
        std::exception_ptr error;
        std::conditional_t<std::is_void_v<R>, bool,
                           std::optional<std::conditional_t<std::is_reference_v<R>,
                                                            std::reference_wrapper<std::remove_reference_t<R>>, R>>>
            result{};
    } box{&call, nullptr, {}};
    detail::CallOnGuiStack(
        [](void* p) {
            auto* b = static_cast<Box*>(p);
            try {
                if constexpr (std::is_void_v<R>) {
                    (*b->call)();
                } else {
                    b->result.emplace((*b->call)());
                }
            } catch (...) {
                b->error = std::current_exception();
            }
        },
        &box);
    if (box.error) std::rethrow_exception(box.error);
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_reference_v<R>) {
        return box.result->get();
    } else {
        return std::move(*box.result);
    }
}

}  // namespace orv
