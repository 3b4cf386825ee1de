#include "engine/host/coroutine.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/host/stack_switch.h"
#include "engine/session_state.h"
#include "target/run/run_state.h"

#if defined(ORVANTE_SANITIZE)
#include <sanitizer/common_interface_defs.h>
#endif

namespace orv {

// One engine: its stack, the two saved contexts and the parked host call.
class EngineCoroutine {
public:
    EngineCoroutine(RuntimeState* runtime, std::function<void()> entry)
        : runtime_(runtime), entry_(std::move(entry)) {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        mapSize_ = kInterpreterStackSize + page_;
        void* m = mmap(nullptr, mapSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (m == MAP_FAILED) {
            std::fprintf(stderr, "engine stack: out of memory\n");
            std::abort();
        }
        mapping_ = static_cast<char*>(m);
        // The lowest page stays inaccessible: an overflow faults at once.
        mprotect(mapping_, page_, PROT_NONE);
        stack_ = mapping_ + page_;
        StackContextMake(engine_, stack_, kInterpreterStackSize, &EngineCoroutine::Trampoline, this);
    }

    ~EngineCoroutine() {
        Terminate();
        munmap(mapping_, mapSize_);
    }

    bool Finished() const { return finished_; }
    bool OnEngine() const { return onEngine_; }
    bool InHostCall() const { return inHostCall_; }

    void Resume() {
        if (finished_ || onEngine_ || inHostCall_) return;
        for (;;) {
            SwitchIn();
            if (hostThunk_ == nullptr) break;
            // The engine parked a call for our stack: run it, then go back.
            auto thunk = hostThunk_;
            void* data = hostData_;
            hostThunk_ = nullptr;
            inHostCall_ = true;
            thunk(data);
            inHostCall_ = false;
        }
        if (escaped_) {
            auto e = escaped_;
            escaped_ = nullptr;
            std::rethrow_exception(e);
        }
    }

    // Engine side: give control to the host until resumed.
    void SwitchOut() {
        onEngine_ = false;
#if defined(ORVANTE_SANITIZE)
        __sanitizer_start_switch_fiber(&engineFake_, hostBottom_, hostSize_);
#endif
        StackContextSwitch(engine_, host_);
#if defined(ORVANTE_SANITIZE)
        __sanitizer_finish_switch_fiber(engineFake_, &hostBottom_, &hostSize_);
#endif
        onEngine_ = true;
    }

    void CallOnHost(void (*thunk)(void*), void* data) {
        hostThunk_ = thunk;
        hostData_ = data;
        SwitchOut();
        if (terminating_) throw EngineTerminate{};
    }

    bool Terminating() const { return terminating_; }

    // Unwinds a suspended engine so that its frames' destructors run and
    // nothing is left on the stack we are about to free.
    void Terminate() {
        if (!started_ || finished_ || onEngine_ || inHostCall_) {
            return;
        }
        terminating_ = true;
        for (int i = 0; i < 1000 && !finished_; ++i) {
            try {
                Resume();
            } catch (...) {
                // Nothing can be done with an error of a dying engine.
            }
        }
        runtime_->InInterpreter = 0;
    }

    std::size_t HighWater() const {
        for (std::size_t i = 0; i < kInterpreterStackSize; ++i) {
            if (stack_[i] != 0) return kInterpreterStackSize - i;
        }
        return 0;
    }

private:
    void SwitchIn() {
        started_ = true;
        onEngine_ = true;
#if defined(ORVANTE_SANITIZE)
        void* hostFake = nullptr;
        __sanitizer_start_switch_fiber(&hostFake, stack_, kInterpreterStackSize);
#endif
        StackContextSwitch(host_, engine_);
#if defined(ORVANTE_SANITIZE)
        __sanitizer_finish_switch_fiber(hostFake, nullptr, nullptr);
#endif
        onEngine_ = false;
    }

    static void Trampoline(void* arg) {
        auto* self = static_cast<EngineCoroutine*>(arg);
#if defined(ORVANTE_SANITIZE)
        __sanitizer_finish_switch_fiber(nullptr, &self->hostBottom_, &self->hostSize_);
#endif
        self->Run();
        self->finished_ = true;
        self->onEngine_ = false;
        self->runtime_->InInterpreter = 0;
#if defined(ORVANTE_SANITIZE)
        __sanitizer_start_switch_fiber(nullptr, self->hostBottom_, self->hostSize_);
#endif
        // The engine's stack is left for good.
        StackContext finished;
        StackContextSwitch(finished, self->host_);
    }

    void Run() {
        try {
            if (!terminating_) {
                try {
                    entry_();
                } catch (const EngineAbort&) {
                    // An abort with no landing point on the engine's stack
                    // (before the main loop existed): park, so the host closes.
                }
                InterpreterIdle();
            }
        } catch (const EngineTerminate&) {
        } catch (...) {
            escaped_ = std::current_exception();
        }
    }

    // The session's state, reached directly: a session that is being
    // destroyed is no longer the current one.
    RuntimeState* runtime_;
    std::function<void()> entry_;
    std::size_t page_ = 0;
    std::size_t mapSize_ = 0;
    char* mapping_ = nullptr;
    char* stack_ = nullptr;
    StackContext host_;
    StackContext engine_;
    bool started_ = false;
    bool finished_ = false;
    bool onEngine_ = false;
    bool inHostCall_ = false;
    bool terminating_ = false;
    void (*hostThunk_)(void*) = nullptr;
    void* hostData_ = nullptr;
    std::exception_ptr escaped_;
#if defined(ORVANTE_SANITIZE)
    void* engineFake_ = nullptr;
    const void* hostBottom_ = nullptr;
    std::size_t hostSize_ = 0;
#endif
};

RuntimeState& Runtime() { return S().runtime; }

namespace {

// Run state of run control: stopped, but the stop not yet reported.
constexpr uint32_t kRunStateStopSeen = 2;

EngineCoroutine* Current() { return Runtime().Coroutine.get(); }

}  // namespace

void StartInterpreter(std::function<void()> entry) {
    FreeInterpreter();
    auto& r = Runtime();
    r.InInterpreter = 0;
    r.ShutdownRunning = false;
    r.Coroutine = std::make_shared<EngineCoroutine>(&r, std::move(entry));
}

void ResumeInterpreter() {
    // Keep the engine alive while it runs, even if the session drops it.
    std::shared_ptr<EngineCoroutine> co = Runtime().Coroutine;
    if (!co || co->Finished() || co->OnEngine() || co->InHostCall()) return;
    Runtime().InInterpreter = 1;
    co->Resume();
}

bool InterpreterAlive() {
    EngineCoroutine* co = Current();
    return co != nullptr && !co->Finished();
}

void FreeInterpreter() {
    auto& r = Runtime();
    std::shared_ptr<EngineCoroutine> co = r.Coroutine;
    if (!co || co->OnEngine() || co->InHostCall()) return;
    co->Terminate();
    r.Coroutine.reset();
    r.InInterpreter = 0;
}

std::size_t InterpreterStackHighWater() {
    EngineCoroutine* co = Current();
    return co ? co->HighWater() : 0;
}

bool OnInterpreterStack() {
    EngineCoroutine* co = Current();
    return co != nullptr && co->OnEngine();
}

void YieldToGui() {
    auto& r = Runtime();
    EngineCoroutine* co = Current();
    if (r.InInterpreter == 0 || co == nullptr || !co->OnEngine()) return;
    r.InInterpreter = 0;
    co->SwitchOut();
    if (co->Terminating()) throw EngineTerminate{};
    // The shutdown key is honoured wherever the engine waits, so closing in
    // the middle of a listing or a macro still saves the state. Without a
    // shutdown command the key is left for the engine's own key poll.
    if (r.InputKey == kShutdownKey && !r.ShutdownRunning && r.ShutdownCommand) {
        r.InputKey = 0;
        r.ShutdownRunning = true;
        r.ShutdownCommand();
        InterpreterIdle();
    }
}

void InterpreterIdle() {
    auto& r = Runtime();
    if (!OnInterpreterStack()) {
        // Host code has no engine to park; end whatever called it.
        throw EngineTerminate{};
    }
    r.ShutdownRunning = true;
    for (;;) {
        r.GuiRequest = GuiReqCloseFrame;
        r.InterpreterWait = kWaitParked;
        if (r.InInterpreter == 0) r.InInterpreter = 1;  // parked even if marked idle
        YieldToGui();
    }
}

void SaveMainLoopContext() { Runtime().MainLoopSaved = 1; }

void MarkMainLoopReached() { Runtime().MainLoopReached = 1; }

void ErrorTrapSave() {
    auto& r = Runtime();
    ++r.TrapDepth;
    r.TrapSaved = 1;
}

void ErrorTrapRestore() {
    auto& r = Runtime();
    if (r.TrapDepth > 0) --r.TrapDepth;
    r.TrapSaved = r.TrapDepth > 0 ? 1 : 0;
}

bool IsTrapSaved() { return Runtime().TrapSaved != 0; }

void AbortToMainLoop() {
    auto& r = Runtime();
    if (r.InInterpreter == 0) {
        if (!IsTrapSaved()) FatalErrorBox(0, "ABORT(RETMAIN1)");
    } else {
        // The command's console region is given back, unless the target has
        // just stopped: then the main loop reports the stop first.
        if (Run().RunState != kRunStateStopSeen) {
            Screen().CodeWindowFocus = false;
            RestoreConsoleRegion();
        }
        if (r.MainLoopReached == 0) FatalErrorBox(0, "ABORT(RETMAIN0)");
    }
    throw EngineAbort{};
}

namespace detail {

bool NeedGuiStack() {
    // Everything the host does for the engine runs on the host's stack; the
    // flags only matter where engine code is marked as not running.
    return OnInterpreterStack();
}

void CallOnGuiStack(void (*thunk)(void*), void* data) {
    EngineCoroutine* co = Current();
    if (co == nullptr || !co->OnEngine()) {
        thunk(data);
        return;
    }
    co->CallOnHost(thunk, data);
}

}  // namespace detail

}  // namespace orv
