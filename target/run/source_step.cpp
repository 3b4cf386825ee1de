// One source line by machine steps: the first step after a load runs to
// main, later ones step until the PC reaches the start of a line.
#include "engine/session_state.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_lookup.h"
#include "target/probe/probe_layer.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"
#include "target/run/run_control.h"

namespace orv {

namespace {

// Left in MainSymbol once the run to main has been tried, so later source steps go straight to the
// loop.
constexpr uint32_t kRunningToMain = 0xFFFFFFFFu;

bool AtLineStart(uint32_t pc) {
    uint32_t line = 0;
    return LineOfAddress(pc, line).has_value();
}

}  // namespace

int StepSourceLine(int over) {
    RunControlState& r = Run();
    uint32_t& mainSymbol = Loader().MainSymbol;
    if (mainSymbol != 0 && mainSymbol != kRunningToMain) {
        const uint32_t number = mainSymbol;
        mainSymbol = kRunningToMain;
        if (number <= Symbols().GlobalCount) {
            RunToAddress(GlobalAt(number - 1).Address);
            BreakpointState& b = Breaks();
            // The number one past the defined breakpoints belongs to none of them, so it is
            // cleared and arriving at main leaves no breakpoint hit behind.
            if (b.HitBreakpoint == b.BreakpointCount + 1) b.HitBreakpoint = 0;
            if (AtLineStart(ProgramCounter())) return 0;
        }
    }
    if (!AtLineStart(ProgramCounter())) {
        uint32_t line = 0;
        // Where the PC has no source position, calls are entered even for a step over, so a line
        // start inside the called function can end the step.
        if (!SourcePositionOf(ProgramCounter(), line)) over = 0;
    }
    r.SourceStepState = kStepFirst;
    int result = 0;
    for (;;) {
        const int stop = StepInstruction(over);
        // The line start is tested before the stop result, so a step that stops exactly there
        // still gives 0.
        if (AtLineStart(ProgramCounter()) || r.SourceStepState == kStepCause) break;
        if (BreakKeyPressed() || stop == 1 || r.StepAbort) {
            result = 1;
            break;
        }
        r.SourceStepState = kStepLater;
    }
    r.SourceStepState = 0;
    ReadRegisters();
    return result;
}

}  // namespace orv
