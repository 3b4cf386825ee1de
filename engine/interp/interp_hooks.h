// Names of the macro and block machinery that the interpreter core calls:
// where the next command line comes from, the body lines of definitions and
// blocks, macro calls, and the reset after every abort.
#pragma once

namespace orv {

// 1 with the next line in InputLine, 0 when the running macro or block has
// no more lines (or was broken off).
int NextCommandLine();
// "\n?" (while echoing), then NextCommandLine as a continuation read.
int NextBodyLine();
// Calls a user macro whose body is the text (lines ended by CR).
void CallMacro(const char* body);
// After start-up and every abort: undo a definition in progress, clear the
// macro and block state; LastOutputChar = PromptChar.
void ResetMacroState();
// Nesting level of macro calls and block bodies, 0 at keyboard level.
int MacroDepth();

// Echo routines: only while MacroEcho is on.
void MacroEchoLine();
void MacroEchoText(const char* text);
void MacroEchoChar(int c);

// Installs the block keywords, the IF end and the loop break into
// command-line execution (done by the interpreter's start-up).
void InstallMacroFlow();

}  // namespace orv
