// The interpreter's start-up, its main loop and the dispatch of built-in
// commands to their handlers.
#pragma once

#include <cstdint>

namespace orv {

// First code on the engine's stack: options, tables, target, console, state
// file, then the main loop. Never returns (the engine is unwound at shutdown).
[[noreturn]] void InterpreterEntry();

// Reads and executes command lines for ever; an abort lands at its step 1.
[[noreturn]] void MainLoop();

// Start-up steps 1 to 16 without entering the main loop (hosts that drive
// the engine one line at a time, and tests).
void InterpreterStartup();
// One pass of the main loop's landing (step 1) and prompt (step 2).
void MainLoopLanding();
void ShowPrompt();

// Hands a built-in command (code 0xA0..0xFF) to its handler.
void CommandDispatch(int code);

// Back to the console region, abort with msg::kInternalError.
[[noreturn]] void InternalError();
// HelpTopic 0 and msg::kCommandError (the handler returns normally).
void CommandError();

// Blanks skipped; "" gives 2, OFF 0, ON 1 (prefix, any case); anything else
// reports msg::kBadFormat and gives 0.
int ParseOnOff();

void DelayMs(uint16_t ms);

// An empty line, the product/version/legal line, then the probe's version text.
void VersionBanner();

}  // namespace orv
