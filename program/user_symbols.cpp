#include "program/user_symbols.h"

#include "engine/command_line.h"
#include "program/globals.h"

namespace orv {

bool UserSymbolDelete(const std::string& name) { return DeleteUserSymbol(name) == 0; }

bool UserSymbolDefine(const std::string& name, uint32_t value) { return DefineUserSymbol(name, value, 0) == 0; }

void InstallUserSymbolHooks() {
    CommandLineHooks hooks = GetCommandLineHooks();
    hooks.deleteUserSymbol = &UserSymbolDelete;
    hooks.defineUserSymbol = &UserSymbolDefine;
    SetCommandLineHooks(hooks);
}

}  // namespace orv
