// Current directory, process environment and the small routines the window
// side asks of the engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// The current directory (cp932 bytes, no length limit); "" on failure.
std::string GetCurrentDir();
// 0 on success, -1 on failure. The path may use '\' and cp932 bytes.
int SetCurrentDir(std::string_view path);

// The folder the running program lies in (cp932, no separator at the end):
// definition and help files ship there. A host or a test may name another.
std::string ProgramDirectory();
void SetProgramDirectory(std::string_view folder);

// The environment block: name=value strings each ended by NUL, then an empty
// string (one more NUL).
std::string EnvironmentText();
// The value of name, looked up without regard to case; false when unset.
bool EnvironmentValue(std::string_view name, std::string& value);

// The caption tail of a new Inspect window: "(name)" for a value held in a
// register (register number taken modulo 32 by the caller's name lookup),
// else "(@address)" as eight hexadecimal digits.
std::string ParamLocationText(bool lastValueIsRegister, std::string_view registerName, uint32_t address);

// 1 when the memo file is not to be used (the state file said so).
int MemoUnavailable();
void SetMemoFileUnavailable(int unavailable);

}  // namespace orv
