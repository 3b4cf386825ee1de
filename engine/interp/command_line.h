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

// The user-symbol command (. and the assignment fallback) on a text.
void UserSymbolCommand(const std::string& text);

// Drops typed-ahead text, ends capture, output and echo on, reports message
// n (msg::), closes the input and log files and aborts. Never returns.
[[noreturn]] void AbortWithError(int n);

// Argument i of the split line, or nullptr when missing.
const std::string* Argument(int i);

// Log and input files (> >> <). A log is written as it goes; one opened
// replacing (a file written in one go, as MLIST's) takes the place of the
// old file only at CommitLogFile, and CloseLogFile (an abort's) leaves the
// old file as it was.
void OpenLogFile(const std::string& name, bool append, bool replacing = false);
void CloseLogFile();
// False when the log could not be put on the disk whole.
bool CommitLogFile();
// Called by the console for every character that reaches it (bytes 8..0xFD).
void LogFilePutChar(int c);
void OpenInputFile(const std::string& name);
void CloseInputFile();
// One byte of the input file, or -1 when the file ended (it is then closed).
int InputFileReadByte();

}  // namespace orv
