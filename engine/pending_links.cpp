// Each function below stands where a module that is built separately does
// the work. The module plugs itself in by replacing the body of its function.
#include "engine/pending_links.h"

#include "engine/console_output.h"
#include "engine/interpreter.h"
#include "engine/screen_state.h"
#include "program/source_files.h"
#include "target/v830_opcode_table.h"

namespace orv {

// Target start-up: probe registers, trace cache, configuration file, flash areas.
void LinkStartTarget(int /*reinit*/) {}

// Function-key hint line (request 13 with the hint set).
void LinkShowKeyHints() {}

// Code area: mode switch and drawing. Without the code area only the mode is
// kept (the commands that depend on it test it).
void LinkSetCodeMode(int mode) { Screen().CodeShowsDisassembly = mode == 1; }

// Run control: the report of a stop seen but not yet reported.
void LinkFinishRun() {}

// Breakpoints: a hit breakpoint's command text.
bool LinkTakeBreakpointCommand(std::string& /*text*/) { return false; }

// Target memory and probe layer: read cache invalid, access-failure flag clear.
void LinkAfterCommand() {}

// Flash sector buffer: write back before the program ends.
void LinkFlashWriteBack(int /*mode*/) {}

// Probe layer: the probe's version text.
std::string LinkProbeVersionText() { return ""; }

// Code area.
uint32_t LinkCodeAreaFirstAddress() { return 0; }
void LinkShowCodeAt(uint32_t /*address*/) {}
void LinkDisassemblyListing() { CommandError(); }
void LinkCommandU() { CommandError(); }
void LinkCommandV() { CommandError(); }
void LinkRefreshCodeArea() {}
void LinkCodeScrollPage(bool /*up*/, bool /*toEnd*/) {}
void LinkCodeScrollLine(bool /*up*/) {}
int LinkCodeAreaLineText(char* buffer, int /*line*/) {
    buffer[0] = 0;
    return -1;
}

// Trace listing and memory dump continuation.
bool LinkListingContinues() { return false; }
void LinkPrintListingLine() {}

// Paged listings: without the page counter of the listing commands every
// step is a plain line break.
int LinkPageBreak() {
    ConsolePutChar('\n');
    return 0;
}

// Source files and memory dump continuation.
void LinkCloseSourceFiles() { CloseSourceFiles(); }
void LinkClearDumpContinuation() {}

// Register table.
bool LinkRegistersAvailable() { return false; }
uint32_t LinkRegisterValue(int /*index*/) { return 0; }
int LinkRegisterAlias(const char* name) { return RegisterAliasLookup(name); }

// Symbol store look-ups.
bool LinkSymbolAddress(const std::string& /*name*/, uint32_t /*scope*/, uint32_t& /*address*/) { return false; }

// Register table: the program counter.
uint32_t LinkProgramCounter() { return 0; }

// Target memory.
uint32_t LinkReadTargetWord(uint32_t /*address*/) { return 0; }

// Run control.
uint32_t LinkRunState() { return 0; }

// Call-stack walk.
bool LinkFrameArgument(int /*n*/, uint32_t& /*value*/) { return false; }

// Source positions.
bool LinkSourceLineAddress(const char*& /*cursor*/, uint32_t& /*address*/) { return false; }

}  // namespace orv
