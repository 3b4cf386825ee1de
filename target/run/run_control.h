// Run control: starting the target and waiting for it (wait style) or
// polling it from the engine's idle points (background style), stopping
// it, pausing it around a memory access, the G, T and P commands and the
// report of a stop.
#pragma once

#include <cstdint>

#include "target/run/run_state.h"

namespace orv {

// Command handlers: G, T, P.
void GoCommandHandler();
void TraceCommandHandler();
void StepOverCommandHandler();

// G's worker: flags 0 typed command, 0x80 the go key, 0x81 the key that
// runs to the return address of the current function.
void GoCommand(int flags);
// kind 0 trace instruction, 1 step over instruction, 2 trace source line,
// 3 step over source line.
void StepLoop(uint32_t count, int kind, int quiet);
// One machine step (over: a JARL call runs to its return address); 1 stop.
int StepInstruction(int over);
// One source line; 1 when the stepping is to end.
int StepSourceLine(int over);
void RunToAddress(uint32_t address);
void RunUntilStopped();
// 1 when the run is to be repeated (a pass count was counted down).
int RunOnce();
void RunTarget(int kind);
// kind 0 go, 1 step, 256 resume after a memory access; gives kind or'd
// with 1 when the user stopped the run.
int GoAndWait(int kind);
void GoTarget(int kind);

int RunPoll();
int StopTarget();
int RunWaitStep();
int BackgroundPoll(int force);
// The main loop's report of a background run that stopped.
void FinishRun();
// Between macro lines, at the start of each command and in idle waits:
// polls a background run and reports its stop.
void RunIdlePoll();
// The same from a key wait: a stop seen ends the wait at the main loop.
void RunKeyWaitPoll();

// True while the target runs (run state bit 0).
bool TargetRunning();
// True while the target runs or a command's go or step loop is under way,
// also between two of its steps: the user sees a target that runs.
bool RunInProgress();
// True while a run goes on until something stops it: a go (waited for or
// in the background) or a loop of several steps. A single step is not one:
// it is over in a moment.
bool RunGoesOn();

// Marks a go or step loop for its lifetime (RunInProgress); goesOn marks a
// loop that RunGoesOn counts.
class RunLoopScope {
public:
    explicit RunLoopScope(bool goesOn) : goesOn_(goesOn) {
        ++Run().RunLoopDepth;
        if (goesOn_) ++Run().GoingOnDepth;
    }
    ~RunLoopScope() {
        --Run().RunLoopDepth;
        if (goesOn_) --Run().GoingOnDepth;
    }
    RunLoopScope(const RunLoopScope&) = delete;
    RunLoopScope& operator=(const RunLoopScope&) = delete;

private:
    bool goesOn_;
};
void PauseTargetForAccess();
void ResumeTargetAfterAccess();

void ShowStopPosition(int flags);
void ShowStopMessage(int flag);
void StopError(int code);

// Esc from the key poll or pending from the window side (drains queued
// keys); 1 when pressed.
int EscPressed();
// Esc or Ctrl+C.
int BreakKeyPressed();
// Key and code-window commands ask first: 1 while the target runs, with
// the status text that says so.
int RefuseIfRunning();

// The watchdog's break: stop the target and poll for the stop (true when it
// stopped).
bool WatchdogForceBreak();
// The run keys' entry: kind 0 go, 1 go until the function returns, 2 run
// to the code cursor's line, 3 trace, 4 step over. Refused (status text
// 726) while the target runs; errors go to a box meanwhile. Gives 0.
int RunFromKey(int kind);

}  // namespace orv
