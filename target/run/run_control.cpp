#include "target/run/run_control.h"

#include "engine/console/input_poll.h"
#include "engine/console/key_input.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/host/host_clock.h"
#include "engine/interp/interp_hooks.h"
#include "engine/session_state.h"
#include "target/probe/probe_layer.h"
#include "target/probe/probe_state.h"
#include "target/run/breakpoints.h"
#include "target/run/syscalls.h"
#include "target/settings/probe_settings.h"
#include "target/trace/trace_recording.h"
#include "target/memory/memory_commands.h"
#include "target/memory/flash_routing.h"

namespace orv {

namespace {

constexpr uint32_t kRerunWindowMs = 100;
constexpr uint16_t kUnansweredRounds = 10;
// A background run's share of an idle engine's time slice: as long as a
// waiting run polls between two yields of the key poll, and at most as many
// polls as the probe needs for that with its default work per poll.
constexpr uint32_t kIdleSliceMs = 100;
constexpr int kIdleSlicePolls = 64;

RunControlState& R() { return Run(); }

void ArmWatchdog() {
    R().WatchdogArmed = 1;
    HangWatchdogStart();
}

void DisarmWatchdog() {
    R().WatchdogArmed = 0;
    HangWatchdogClear();
}

// The end of every run: the screen after a status message, the history
// after a go, and whether the user stopped it.
int RunFinished(int kind, bool userStopped) {
    RunControlState& r = R();
    if (r.BusyMessageShown) RefreshScreen();
    if ((kind & 0xFF) == 0) r.HistoryChanged = true;
    return userStopped ? (kind | 1) : kind;
}

// The empty call point at the start of every RunOnce.
void BeforeRunHook() {}

}  // namespace

RunControlState& Run() { return S().run; }

bool WatchdogForceBreak() {
    ProbeBreak();
    for (int i = 0; i < 10; ++i)
        if (ProbeStopCheck()) return true;
    return false;
}

int EscPressed() {
    RunControlState& r = R();
    const int key = GetKey();
    if (key != 27 && r.EscPending == 0) return 0;
    r.EscPending = 0;
    for (;;) {
        const int next = GetKey();
        if (next == 0) break;
        if (next == 27) {
            Interp().CommandState = kCmdStateStopRequested;
            break;
        }
    }
    return 1;
}

int RefuseIfRunning() {
    if (!(R().RunState & kRunRunning)) return 0;
    ReportErrorClass(status::kTargetRunning, ErrClassStatusText);
    return 1;
}

int BreakKeyPressed() {
    RunControlState& r = R();
    if (r.EscPending) {
        r.EscPending = 0;
        return 1;
    }
    const int key = GetKey();
    return key == 27 || key == 3 ? 1 : 0;
}

void GoTarget(int kind) {
    Interp().CommandState = kind == 1 ? kCmdStateStep : kCmdStateGo;
    // Unwritten flash sectors reach the device before the program runs.
    const uint16_t savedFlag = ErrorFlag();
    ErrorFlag() = 0;
    S().flash.flush(1);
    if (ErrorFlag()) {
        ErrorFlag() = 0;
        return;
    }
    ErrorFlag() = savedFlag;
    ProbeGoOrStep(kind);
}

void RunTarget(int kind) {
    R().TraceStoppedByTs = false;
    GoAndWait(kind);
}

int GoAndWait(int kind) {
    RunControlState& r = R();
    if (ErrorCode() & 0x2000) ErrorCode() = 0;
    uint32_t& mainSymbol = Loader().MainSymbol;
    if (mainSymbol == 0xFFFFFFFFu || kind != 0) ArmWatchdog();
    mainSymbol = 0;
    if (Memory().MapStatus != 0) return 0;
    const bool resume = kind == 256;
    kind &= 0xFF;
    if (kind == 0) SendEventSettings();
    // A pause for a memory access is invisible to recording: what recorded
    // before it records again, unless TS stopped it.
    const bool recordAgain = resume && r.TraceOnBeforePause;
    if (kind == 0 && !r.TraceStoppedByTs && ((r.RunState & kRunGoMark) || recordAgain)) {
        TraceOn();
        r.HistoryChanged = true;
    }
    ++r.RunCount;
    r.RunningTextShown = false;
    r.PollCount = 0;
    if (kind == 0 && r.RunStyle == kStyleBackground) {
        GoTarget(0);
        r.RunState = kRunRunning;
        return 0;
    }
    r.RunState = kRunRunning;
    if (r.HistoryChanged) {
        r.HistoryChanged = false;
        Runtime().GuiRequest = GuiReqRefreshHistory;
        YieldToGui();
    }
    GoTarget(kind);
    r.RunMode = kind == 0 ? kModeGo : kModeStep;
    bool userStopped = false;
    while (!RunPoll()) {
        if (r.RunMode != kModeStopping && (EscPressed() || Interp().CommandState == kCmdStateWindowStop)) {
            r.RunMode = kModeStopping;
            Interp().CommandState = kCmdStateStopRequested;
            ArmWatchdog();
            if (StopTarget()) userStopped = true;
        }
        if (r.WatchdogArmed && HangWatchdogCheck()) {
            DisarmWatchdog();
            r.RunState = kRunIdle;
            r.RunMode = kModeNone;
            AbortToMainLoop();
        }
    }
    DisarmWatchdog();
    HangWatchdogSet(1000);
    r.RunState = kRunIdle;
    return RunFinished(kind, userStopped);
}

int RunPoll() {
    RunControlState& r = R();
    if (!ProbeStopCheck()) {
        TraceState& t = Trace();
        if (t.HistoryRefreshState == kHistoryWaitsForFull && TracePollFull()) t.HistoryRefreshState = kHistoryRefreshDue;
        return 0;
    }
    if (r.RunMode != kModeStopping && r.RunMode != kModeNone) {
        if (SystemCallService() && !r.SyscallStopRequest) {
            r.RunMode = kModeSyscall;
            GoTarget(0);
            return 0;
        }
        // A stop at the hook after a served call read only r1 and r2: the
        // report must not show the other registers as the call left them.
        const bool partialRead = r.RunMode == kModeSyscall;
        r.RunMode = kModeNone;
        if (partialRead) ReadRegisters();
    }
    r.SyscallStopRequest = false;
    return 1;
}

int StopTarget() {
    RunControlState& r = R();
    if (r.RunMode == kModeSyscall || r.RunMode == kModeStopping) ProbeBreakQuiet();
    r.SyscallStopRequest = true;
    if (RunPoll()) return 0;
    return ProbeBreak();
}

int RunWaitStep() {
    RunControlState& r = R();
    if (EscPressed()) {
        if (StopTarget()) r.StopRequested = 1;
    } else if (r.PollCount > 10 && !r.RunningTextShown && r.RunMode != kModeStep && r.RunMode != kModeSyscall) {
        r.RunningTextShown = true;
        StatusMessage(MessageString(msg::kTargetRunning));
        r.BusyMessageShown = 2;
    }
    if (RunPoll()) {
        DisarmWatchdog();
        HangWatchdogSet(1000);
        r.RunState = kRunIdle;
        RunFinished(0, r.StopRequested != 0);
        r.PollCount = 0;
        r.StopWaitRounds = 0;
        r.StopRequested = 0;
        r.RunState = kRunStopSeen;
        RefreshScreen();
        return 1;
    }
    if (r.StopRequested && ++r.StopWaitRounds >= kUnansweredRounds) ProbeReset();
    return 0;
}

int BackgroundPoll(int force) {
    RunControlState& r = R();
    for (;;) {
        if (r.RunState != kRunRunning) return 0;
        ++r.PollCount;
        const bool busyInput = Input().LineEditing != 0 || MacroDepth() > 0;
        const bool poll = force || r.StopRequested || !busyInput || (r.PollCount % 4) == 0;
        if (poll && RunWaitStep()) {
            if (CheckBreakpointHit() == 0) {
                Interp().CommandState = 0;
                r.StopSeen = 1;
                r.StopFocus = Screen().CodeWindowFocus;
                r.RerunTick = 0;
                return 1;
            }
            // A pass count was counted down: run on, and watch the re-run
            // closely for a while.
            r.RunState = kRunIdle;
            r.RunStyle = r.RunStyleCopy;
            RunUntilStopped();
            r.RerunTick = TickCount();
            force = 1;
            continue;
        }
        if (r.RerunTick == 0 || TickCount() - r.RerunTick >= kRerunWindowMs) {
            r.RerunTick = 0;
            return 0;
        }
        SleepMs(1);
    }
}

void FinishRun() {
    RunControlState& r = R();
    if (r.RunState != kRunStopSeen) return;
    if (!r.StopSeen) CheckBreakpointHit();
    r.StopSeen = 0;
    ClearDumpContinuation();
    ShowStopPosition(0);
    ShowStopMessage(0);
    if (r.StopFocus) Screen().CodeWindowFocus = true;
    r.StopFocus = false;
    r.RunState = kRunIdle;
}

void RunIdlePoll() {
    if (R().RunState == kRunRunning) BackgroundPoll(0);
    FinishRun();
}

void RunKeyWaitPoll() {
    // The probe runs the target only while it is polled, so a background
    // run gets the slice of the engine's time that a waiting run would:
    // polled for the key poll's interval before the engine yields again.
    // The poll count bounds the slice where the clock stands still.
    const uint32_t start = TickCount();
    for (int polls = 0; R().RunState == kRunRunning; ++polls) {
        if (BackgroundPoll(1)) AbortToMainLoop();
        if (polls + 1 >= kIdleSlicePolls || TickCount() - start >= kIdleSliceMs) return;
    }
}

void RunUntilStopped() {
    RunControlState& r = R();
    const RunLoopScope loop(true);
    r.RunStyleCopy = r.RunStyle;
    r.StepAbort = 0;
    for (;;) {
        const int again = RunOnce();
        if (Interp().CommandState == kCmdStateStopRequested) return;
        if (!again) return;
        if (BreakKeyPressed() || r.StepAbort) return;
    }
}

int RunOnce() {
    RunControlState& r = R();
    BeforeRunHook();
    RunTarget(0);
    if (r.RunStyle == kStyleBackground) {
        r.RunStyle = kStyleWait;
        // A pending map error kept the target from starting: the match
        // reports it.
        if (!(r.RunState & kRunRunning)) CheckBreakpointHit();
        return 0;
    }
    if (Memory().MapStatus != 0) {
        Memory().MapStatus = 0;
        StopError(0);
        CheckBreakpointHit();
        return 0;
    }
    return CheckBreakpointHit();
}

bool TargetRunning() { return (Run().RunState & kRunRunning) != 0; }

bool RunInProgress() { return TargetRunning() || Run().RunLoopDepth != 0; }

bool RunGoesOn() {
    const RunControlState& r = Run();
    // A target running with no loop under way runs in the background.
    return r.GoingOnDepth != 0 || (TargetRunning() && r.RunLoopDepth == 0);
}

void PauseTargetForAccess() {
    RunControlState& r = R();
    if (r.RunState != kRunRunning) return;
    // The probe has seen the stop and run control is still taking it in
    // (the stop notification runs then): there is nothing to pause, and
    // polling for a stop here would take the stop again.
    if (!Probe().RunActive) return;
    r.TraceOnBeforePause = Trace().TraceFullState != kTraceSwitchedOff;
    if (StopTarget()) r.StopRequested = 1;
    while (!RunWaitStep()) {
    }
    // The pause is the debugger's own and the run goes on after the access:
    // the warning that the CPU stopped would tell the user otherwise.
    r.RunState = kRunPaused;
}

void ResumeTargetAfterAccess() {
    RunControlState& r = R();
    if (r.RunState != kRunPaused) return;
    r.RunState = kRunResuming;
    r.RunStyle = kStyleBackground;
    GoAndWait(256);
    r.RunStyle = kStyleWait;
    r.RunState = kRunRunning;
}

}  // namespace orv
