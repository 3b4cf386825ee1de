// The G, T and P commands and the instruction steps under them.
#include <cctype>
#include <cstring>

#include "engine/console/console_output.h"
#include "engine/console/key_input.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/host/host_clock.h"
#include "engine/interp/interpreter.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "program/loader_state.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/symbol_lookup.h"
#include "target/memory/target_memory.h"
#include "target/probe/probe_break_set.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoint_state.h"
#include "target/run/breakpoints.h"
#include "target/run/run_control.h"
#include "target/stack/stack_walk.h"
#include "target/v830/v830_predicates.h"
#include "views/code/code_area.h"
#include "views/code/cursor_commands.h"
#include "program/source_files.h"

namespace orv {

namespace {

constexpr uint32_t kBackgroundWindowMs = 30;

bool Running() { return (Run().RunState & kRunRunning) != 0; }

bool SourceSteps() { return Loader().SourceLevel == 2; }

// Cuts the option text off the end of the argument: ",/C" once, then any
// number of ",/W". Gives true when a ",/W" was there.
bool CutRunOptions(char* args) {
    size_t n = std::strlen(args);
    while (n > 0 && static_cast<unsigned char>(args[n - 1]) <= ' ') args[--n] = 0;
    auto endsWith = [&](char letter) {
        return n >= 3 && args[n - 3] == ',' && args[n - 2] == '/' &&
               std::toupper(static_cast<unsigned char>(args[n - 1])) == letter;
    };
    if (endsWith('C')) {
        n -= 3;
        args[n] = 0;
    }
    bool wait = false;
    while (endsWith('W')) {
        n -= 3;
        args[n] = 0;
        wait = true;
    }
    return wait;
}

// After a background go: polls for a short while so that a quick stop is
// reported at once; a stop ends the command through the main loop, which
// reports it. Gives with the target still running.
void WatchBackgroundStart() {
    const uint32_t start = TickCount();
    while (TickCount() - start < kBackgroundWindowMs) {
        if (BackgroundPoll(1)) AbortToMainLoop();
        if (!(Run().RunState & kRunRunning)) return;
        SleepMs(1);
    }
}

void StepCommand(int over) {
    Run().RunCount = 0;
    if (Running()) {
        ReportError(msg::kNotWhileTargetRuns);
        return;
    }
    SkipBlanks();
    uint32_t count = 1;
    if (*Interp().ScanPointer != 0) {
        ErrorFlag() = 0;
        count = ScanValue();
        if (ErrorFlag()) {
            ReportError(msg::kBadData);
            return;
        }
    }
    if (count == 0) return;
    StepLoop(count, (SourceSteps() ? 2 : 0) + over, 0);
}

}  // namespace

// The run keys: F5 go, Ctrl+F5 go to the function's return, F7 run to
// the code cursor's line, F8 trace, F10 step over, each one step at the
// current stepping level.
int RunFromKey(int kind) {
    if (RefuseIfRunning()) return 0;
    auto& in = Interp();
    const int16_t editing = Input().LineEditing;
    ErrorsInBox() = 1;
    Input().LineEditing = 0;
    Breaks().HitBreakpoint = 0;
    in.CommandBuffer[0] = 0;
    in.ScanPointer = in.CommandBuffer.data();
    const int level = SourceSteps() ? 2 : 0;
    switch (kind) {
    case 0: GoCommand(0x80); break;
    case 1: GoCommand(0x81); break;
    case 2: RunToCursorLine(); break;
    case 3: StepLoop(1, level, 0); break;
    case 4: StepLoop(1, level + 1, 0); break;
    default: break;
    }
    ErrorsInBox() = 0;
    Input().LineEditing = editing;
    return 0;
}

void GoCommandHandler() { GoCommand(0); }
void TraceCommandHandler() { StepCommand(0); }
void StepOverCommandHandler() { StepCommand(1); }

void GoCommand(int flags) {
    RunControlState& r = Run();
    auto& in = Interp();
    r.RunCount = 0;
    if (Running()) {
        ReportError(msg::kNotWhileTargetRuns);
        return;
    }
    if (!(flags & 0x80)) ConsolePutChar('\n');
    const bool waitOption = CutRunOptions(const_cast<char*>(in.ScanPointer));

    ErrorFlag() = 0;
    SkipBlanks();
    if (*in.ScanPointer == '=') {
        ++in.ScanPointer;
        const uint32_t start = ScanAddress();
        if (ErrorFlag()) {
            ReportError(msg::kBadAddress);
            return;
        }
        ProgramCounter() = start;
        SkipBlanks();
        if (*in.ScanPointer == ',') ++in.ScanPointer;
    }

    bool hasBreak = false;
    bool returnBreak = false;
    uint32_t breakAddress = 0;
    SkipBlanks();
    if (*in.ScanPointer != 0 || flags == 0x81) {
        if (flags == 0x81 || *in.ScanPointer == '@') {
            // The caller's return address, from one step of the stack walk.
            if (!StackWalkAvailable() || !UnwindCurrentFrame()) {
                if (flags == 0x81) ReportErrorClass(status::kCannotSetBreak, ErrClassStatusText);
                else CommandError();
                return;
            }
            if (flags != 0x81) ++in.ScanPointer;
            breakAddress = UnwoundReturnAddress();
            returnBreak = true;
            flags = 0x80;
        } else {
            breakAddress = ScanAddress();
            if (ErrorFlag() || !IsInstructionAddress(breakAddress)) {
                ReportError(msg::kBadAddress);
                return;
            }
        }
        hasBreak = true;
    }
    // Left-over text is refused before anything is planted, so a refused
    // command leaves no temporary break behind.
    SkipBlanks();
    if (*in.ScanPointer != 0 && !(flags & 0x80)) {
        ReportError(msg::kBadFormat);
        return;
    }
    if (hasBreak && AddTemporaryBreakpoint(breakAddress) != 0) return;

    CloseSourceFiles();
    const uint32_t hook = Syscalls().SystemCallEntry;
    if (!hasBreak && !waitOption) {
        r.RunState |= kRunGoMark;
        in.CommandState = kCmdStateGo;
        if (hook == 0) {
            r.RunStyle = kStyleBackground;
            RunUntilStopped();
            if (r.RunState & kRunRunning) {
                WatchBackgroundStart();
                if (r.RunState & kRunRunning) return;
            }
            if (r.RunState == kRunStopSeen) {
                // Stopped within the window: report it as the main loop would.
                FinishRun();
                return;
            }
        }
    }
    if (hasBreak || waitOption || hook != 0) {
        RunUntilStopped();
        // A run that never started (refused for a map error, reported) has
        // no stop for the background path to report.
        const bool started = r.RunCount != 0;
        if (!hasBreak && !waitOption && hook != 0 && started && ProgramCounter() != hook) {
            r.RunState |= kRunRunning;
            WatchBackgroundStart();
            if (r.RunState & kRunRunning) return;
            if (r.RunState == kRunStopSeen) {
                FinishRun();
                return;
            }
        }
    }
    r.RunState &= ~kRunGoMark;
    if (hasBreak) {
        BreakpointState& b = Breaks();
        const bool returnHit = returnBreak && b.TemporaryPresent && b.HitBreakpoint == b.BreakpointCount;
        DropTemporaryBreakpoint();
        // Back in the caller in the middle of a line: on to the next line.
        uint32_t line = 0;
        if (returnHit && Loader().SourceLevel == 2 && !LineOfAddress(ProgramCounter(), line)) {
            StepLoop(1, 3, 1);
        }
    }
    ShowStopPosition(flags);
    ShowStopMessage(flags & 0x80);
}

void StepLoop(uint32_t count, int kind, int quiet) {
    RunControlState& r = Run();
    const RunLoopScope loop(count > 1);
    if (kind >= 2 && !Loader().HasLineInfo) kind -= 2;
    r.StepAbort = 0;
    Breaks().HitBreakpoint = 0;
    for (uint32_t i = 0; i < count; ++i) {
        int stop;
        if (kind >= 2) {
            stop = StepSourceLine(kind & 1);
            const uint32_t pc = ProgramCounter();
            CodeAreaShowAddress(pc);
            uint32_t line = 0;
            if (!LineOfAddress(pc, line)) {
                ShowStopPosition(quiet ? 0x80 : 0);
                break;
            }
        } else {
            stop = StepInstruction(kind);
            ShowStopPosition((quiet ? 0x80 : 0) + 1);
        }
        if (stop || BreakKeyPressed() || r.StepAbort || Breaks().HitBreakpoint) break;
    }
    ShowStopMessage(quiet);
}

int StepInstruction(int over) {
    const uint32_t pc = ProgramCounter();
    const uint16_t first = over ? ReadTargetHalf(pc) : 0;
    if (over && IsCall(first)) {
        // The call returns to the instruction after it.
        const uint32_t back = pc + InstructionLength(first, ReadTargetHalf(pc + 2));
        if (EnabledBreakpointAt(back)) {
            RunTarget(0);
        } else {
            if (ProbeBreakAcquire(back, BreakOwner::Temporary) != 0) {
                ReportErrorClass(status::kStepNoBreak, ErrClassStatusText);
                return 1;
            }
            RunTarget(0);
            ProbeBreakRelease(back, BreakOwner::Temporary);
        }
    } else {
        RunTarget(1);
    }
    return StopAfterStep();
}

void RunToAddress(uint32_t address) {
    const bool temporary = !EnabledBreakpointAt(address);
    if (temporary && AddTemporaryBreakpoint(address) != 0) return;
    const uint16_t style = Run().RunStyle;
    Run().RunStyle = kStyleWait;
    RunUntilStopped();
    Run().RunStyle = style;
    if (temporary) DropTemporaryBreakpoint();
}

}  // namespace orv
