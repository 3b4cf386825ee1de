// Each function below stands where a module that is built separately does
// the work. The module plugs itself in by replacing the body of its function.
#include "engine/pending_links.h"

#include "engine/console/code_area.h"
#include "engine/console/console_output.h"
#include "engine/console/screen_state.h"
#include "engine/interp/interpreter.h"
#include "engine/session_state.h"
#include "program/source_files.h"
#include "program/values/page_break.h"
#include "target/disasm/v830_unassemble.h"
#include "target/memory/memory_commands.h"
#include "target/memory/target_memory.h"
#include "target/probe/probe_state.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"
#include "target/run/run_control.h"
#include "target/stack/stack_walk.h"
#include "target/target_config.h"
#include "target/trace/trace_display.h"
#include "target/v830/v830_opcode_table.h"

namespace orv {

// Target start-up: probe registers, trace cache, configuration file, flash areas.
void LinkStartTarget(int reinit) {
    InstallTargetHooks();
    InstallRunKeys();
    InstallCodeAreaHooks();
    // Without an open probe (engine tests) there is no target to start.
    if (Probe().ProbeHandle != 0) StartTarget(reinit);
}

// Function-key hint line (request 13 with the hint set).
void LinkShowKeyHints() {}

// Code area: mode switch and drawing.
void LinkSetCodeMode(int mode) { CodeAreaSetModeAndDraw(mode); }

// Run control: the report of a stop seen but not yet reported.
void LinkFinishRun() { RunIdlePoll(); }
void LinkIdlePoll() { RunKeyWaitPoll(); }

// Breakpoints: a hit breakpoint's command text.
bool LinkTakeBreakpointCommand(std::string& text) { return TakeBreakpointCommand(text); }

// Target memory and probe layer: read cache invalid, access-failure flag clear.
void LinkAfterCommand() { AfterTargetCommand(); }

// Flash sector buffer: write back before the program ends.
void LinkFlashWriteBack(int /*mode*/) {}

// Probe layer: the probe's version text.
std::string LinkProbeVersionText() { return S().probe.ProbeVersionText; }

// Code area.
uint32_t LinkCodeAreaFirstAddress() { return CodeAreaFirstAddress(); }
void LinkShowCodeAt(uint32_t address) { CodeAreaShowAddress(address); }
void LinkDisassemblyListing() { CodeAreaListing(); }
void LinkCommandU() { CodeAreaCommandU(); }
void LinkCommandV() { ViewSourceCommand(); }
void LinkRefreshCodeArea() { RefreshCodeArea(); }
void LinkCodeScrollPage(bool up, bool toEnd) { CodeScrollPage(up, toEnd); }
void LinkCodeScrollLine(bool up) { CodeScrollLine(up); }
int LinkCodeAreaLineText(char* buffer, int line) { return CodeAreaLineText(buffer, line); }

// Trace listing and memory dump continuation: a pending TD listing first.
bool LinkListingContinues() { return TraceListContinues() || DumpContinues(); }
void LinkPrintListingLine() {
    if (TraceListContinues())
        TraceListContinue();
    else
        DumpContinueLine();
}

// Paged listings (the page step of the listing commands).
int LinkPageBreak() { return PageBreak(); }

// Source files and memory dump continuation.
void LinkCloseSourceFiles() { CloseSourceFiles(); }
void LinkClearDumpContinuation() { ClearDumpContinuation(); }

// Register table.
bool LinkRegistersAvailable() { return true; }
uint32_t LinkRegisterValue(int index) { return index >= 0 && index <= kPcIndex ? RegisterValue(index) : 0; }
int LinkRegisterAlias(const char* name) { return RegisterAliasLookup(name); }

// Register table: the program counter.
uint32_t LinkProgramCounter() { return ProgramCounter(); }

// Target memory.
uint32_t LinkReadTargetWord(uint32_t address) { return ReadTargetWord(address); }

// Run control.
uint32_t LinkRunState() { return Run().RunState; }
void LinkClearRunState() { Run().RunState = kRunIdle; }

// Call-stack walk.
// Argument word n of the current frame: n must lie below its parameter count.
bool LinkFrameArgument(int n, uint32_t& value) {
    if (!StackWalkAvailable()) return false;
    const int count = UnwindCurrentFrame() - 1;
    if (n < 0 || n >= count) return false;
    value = FrameArgument(n);
    return true;
}

}  // namespace orv
