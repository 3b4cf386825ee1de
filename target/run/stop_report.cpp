// The report of a stop: the code area at the PC, the registers and the
// stopped frame (or, without a walk, the instruction at the PC) in the
// command window, the break number or the
// probe's break cause in the status bar.
#include <string>

#include "engine/console/console_output.h"
#include "engine/console/screen.h"
#include "engine/errors.h"
#include "engine/interp/startup_options.h"
#include "engine/session_state.h"
#include "target/disasm/disasm_session.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"
#include "target/run/run_control.h"
#include "views/code/code_area.h"
#include "target/stack/stack_walk.h"

namespace orv {

namespace {

constexpr uint16_t kNoStackWalkMode = 16;

// The empty call point after a stop report.
void AfterStopDisplayHook() {}

}  // namespace

void ShowStopPosition(int flags) {
    const uint32_t pc = ProgramCounter();
    CodeAreaShowAddress(pc);
    if (flags & 0x80) return;
    RegisterCommand(nullptr, 0, kRegModeDisplay, -1);
    bool printed = false;
    if ((Options().ToolChainMode & kNoStackWalkMode) == 0) printed = PrintStopUnwindLine();
    if (!printed) {
        PrintCodeLabel(pc, false);
        ConsolePutString("\n\t");
        std::string row;
        uint32_t address = pc;
        FormatInstructionWords(false, row, address);
    }
    if (flags == 0) AfterStopDisplayHook();
}

void ShowStopMessage(int flag) {
    BreakpointState& b = Breaks();
    std::string text;
    if (b.HitBreakpoint >= 1 && b.HitBreakpoint <= b.BreakpointCount && Screen().CurrentRegion == kRegionConsole)
        text = MessageString(msg::kBreakNumber) + std::to_string(b.HitBreakpoint);
    if (Probe().CauseTextPresent) text = Probe().CauseText;
    if (!text.empty()) {
        StatusMessage(text);
        Run().BusyMessageShown = 1;
    }
    if (flag) b.HitBreakpoint = 0;
}

void StopError(int /*code*/) {
    ErrorBeep();
    ReportErrorClass(msg::kBusAddressMapError, ErrClassMessage);
}

}  // namespace orv
