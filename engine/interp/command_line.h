// Executing one command line: splitting it into arguments, choosing between
// a probe-native command, a macro definition, a block end, an assignment and
// a keyword, and running the control keywords that are not block constructs.
#pragma once

#include <cstdint>
#include <string>

#include "engine/interp/command_line_state.h"
#include "resources/string_names.h"

namespace orv {

// Executes CmdLine().InputLine. Resets the per-command state first; keeps the
// line's error flag in LastCommandError and clears ErrorFlag afterwards.
void ExecuteLine();

// Convenience for hosts and tests: InputLine = text (cut to 1023), ExecuteLine.
void ExecuteLineText(const std::string& text);

// Splits InputLine into the argument list (aborts with msg::kBadFormat on a
// format error).
void SplitArguments();

// Runs the split line (after ExecuteLine's reset).
void ExecuteCommand();

// Looks the first argument up and runs the keyword it names.
void RunKeyword();

// Runs a built-in command: CommandBuffer = InputLine, ScanPointer behind the
// keyword, CommandDispatch.
void RunBuiltinCommand(int code, int keywordLength);

// Runs a control keyword (codes 0x82 to 0x9F) with the split line in place;
// rest is the first argument's text behind the keyword.
void RunControlKeyword(int code, const std::string& rest);

// True when the first argument is an assignment (name=value, not "==", not
// a "VAL" or "G=" line).
bool LineIsAssignment(const std::string& firstArgument);

// Work of other modules that command-line execution calls. Each is optional:
// without it the step does nothing (or, for the probe-native command and the
// user symbols, reports the command error).
struct CommandLineHooks {
    // Per-command resets: expression mode 0, dump continuation 0, source
    // output mode 1.
    void (*resetPerCommand)() = nullptr;
    // Target layer: poll for a run event (may set the error flag).
    void (*pollRunEvent)() = nullptr;
    // Probe-native command of a line beginning with '&'.
    void (*probeNativeCommand)(const std::string& line) = nullptr;
    // Register assignment name=value (target paused for access); false when
    // the name is not a register.
    bool (*assignRegister)(const std::string& text) = nullptr;
    // Symbol store: delete a user symbol (false when it failed), define one
    // in place of any symbol of that name (false when the store is full).
    bool (*deleteUserSymbol)(const std::string& name) = nullptr;
    bool (*defineUserSymbol)(const std::string& name, uint32_t value) = nullptr;
    // After a built-in command: symbol index update, print depth reset.
    void (*afterBuiltin)() = nullptr;
    // The path directory of source files: makes a log-file name absolute.
    std::string (*absolutePath)(const std::string& name) = nullptr;
    // Expression evaluator for PRINTF values (typed C expressions); without
    // it the values go through the command scanner.
    bool (*evaluate)(const std::string& text, uint32_t& value) = nullptr;
    // Block keywords WHILE{ DO{ REPEAT{ IF{ }ELSE{ }ELSEIF{ FOR{ (codes 0x82
    // to 0x88, rest = the first argument behind the keyword) and the "}" line
    // that ends the innermost IF block: the macro machinery's.
    void (*runBlockKeyword)(int code, const std::string& rest) = nullptr;
    void (*endIfBlock)() = nullptr;
    // Loop break of the macro machinery (BREAK sets 1, Esc in WAIT sets 2).
    void (*setLoopBreak)(int value) = nullptr;
};
void SetCommandLineHooks(const CommandLineHooks& hooks);
const CommandLineHooks& GetCommandLineHooks();

// The user-symbol command (. and the assignment fallback) on a text.
void UserSymbolCommand(const std::string& text);

// Drops typed-ahead text, ends capture, output and echo on, reports message
// n (msg::), closes the input and log files and aborts. Never returns.
[[noreturn]] void AbortWithError(int n);

// Argument i of the split line, or nullptr when missing.
const std::string* Argument(int i);

// Log and input files (> >> <).
void OpenLogFile(const std::string& name, bool append);
void CloseLogFile();
// Called by the console for every character that reaches it (bytes 8..0xFD).
void LogFilePutChar(int c);
void OpenInputFile(const std::string& name);
void CloseInputFile();
// One byte of the input file, or -1 when the file ended (it is then closed).
int InputFileReadByte();

}  // namespace orv
