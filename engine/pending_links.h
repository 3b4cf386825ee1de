// Calls from the interpreter and the console into modules that are built
// elsewhere (target start-up, symbol store, code area, run control, flash,
// register table, version texts). Each is one function here, so the module
// that provides the real work plugs it in by editing that one function in
// pending_links.cpp. Until then each does what the debugger does without the
// module: nothing to start, nothing to show, no register or symbol known.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// --- start-up ----------------------------------------------------------------
// StartTarget (argument 0 at start-up, 1 to re-initialise).
void LinkStartTarget(int reinit);
// The function-key hint line.
void LinkShowKeyHints();
// Code area: switch to disassembly (1) or source (0) and draw it.
void LinkSetCodeMode(int mode);

// --- main loop and dispatch ------------------------------------------------------
// Reports a target stop that was seen but not yet reported.
void LinkFinishRun();
// Idle key waits: polls a background run; its stop ends the wait at the main loop.
void LinkIdlePoll();
// The command text of a breakpoint that was just hit (the hit is cleared);
// false when none is pending.
bool LinkTakeBreakpointCommand(std::string& text);
// Marks the target read cache invalid and clears the probe access-failure flag.
void LinkAfterCommand();
// Asks the flash buffer to write back what it holds (mode 2 before EXIT).
void LinkFlashWriteBack(int mode);

// --- texts -------------------------------------------------------------------------
// The probe's version text ("" when no probe is open).
std::string LinkProbeVersionText();

// --- code area -------------------------------------------------------------------------
// Address shown in the first row of the code area in disassembly mode.
uint32_t LinkCodeAreaFirstAddress();
// Shows code at the address in the code area (as the U command).
void LinkShowCodeAt(uint32_t address);
// UX: the disassembly listing. U with any other argument: code at the address.
// V [file][,line]: a source file in the code area. They read ScanPointer;
// until the code area exists they give the command error.
void LinkDisassemblyListing();
void LinkCommandU();
void LinkCommandV();
// Redraws the code area at its place.
void LinkRefreshCodeArea();
// Scrolling and line texts of the code area while the input is in the code window.
void LinkCodeScrollPage(bool up, bool toEnd);
void LinkCodeScrollLine(bool up);
int LinkCodeAreaLineText(char* buffer, int line);

// --- listings continued by line-down at the newest output line ----------------------
// True when a trace listing or a dump can print one more line.
bool LinkListingContinues();
// Prints that one line.
void LinkPrintListingLine();

// --- listings ------------------------------------------------------------------------
// One line break of a paged listing; 1 when the user stops the listing.
int LinkPageBreak();

// --- idle input waits ---------------------------------------------------------------
// Closes the cached source files (idle waits must not keep them open).
void LinkCloseSourceFiles();
// A key typed ends the continuation of the last memory dump.
void LinkClearDumpContinuation();

// --- values for the numeric expression evaluator ---------------------------------------
// Current value of register index (0..31 R0..R31, 32 PC) in the host copy.
uint32_t LinkRegisterValue(int index);
// Register index of a two-letter alias (hp, sp, gp, tp, lp), or -1.
int LinkRegisterAlias(const char* name);
// True when the register table exists (names resolve as registers).
bool LinkRegistersAvailable();
// The program counter (scope of numeric arguments).
uint32_t LinkProgramCounter();
// A 32-bit target word (failing reads give 0).
uint32_t LinkReadTargetWord(uint32_t address);
// The run state of run control; cleared (no run) after a re-initialisation.
uint32_t LinkRunState();
void LinkClearRunState();
// Argument word n of the current frame; false when there is no such argument.
bool LinkFrameArgument(int n, uint32_t& value);

}  // namespace orv
