// User symbols: names the user gives to addresses with the '.' command, an
// assignment to a name that is not a register, or an assembler label. The
// command itself is the interpreter's; these are the store's answers.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// false when there is no symbol of exactly that name.
bool UserSymbolDelete(const std::string& name);
// A symbol of that name takes the new value in its own record. false when
// the store is full.
bool UserSymbolDefine(const std::string& name, uint32_t value);

// Plugs the program side into the command-line hooks (other hooks stay as
// they are): the two above, the work after each built-in command (symbol
// index up to date, base-class print depth reset) and the path directory
// in front of log-file names.
void InstallUserSymbolHooks();

}  // namespace orv
