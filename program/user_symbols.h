// User symbols: names the user gives to addresses with the '.' command, an
// assignment to a name that is not a register, or an assembler label. The
// command itself is the interpreter's; these are the store's answers.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// false when there is no symbol of exactly that name.
bool UserSymbolDelete(const std::string& name);
// false when the store is full.
bool UserSymbolDefine(const std::string& name, uint32_t value);

// Plugs the two into the command-line hooks (other hooks stay as they are).
void InstallUserSymbolHooks();

}  // namespace orv
