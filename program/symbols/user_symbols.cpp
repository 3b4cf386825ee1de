#include "program/symbols/user_symbols.h"

#include "engine/interp/command_line.h"
#include "engine/session_state.h"
#include "program/source_files.h"
#include "program/symbols/globals.h"

namespace orv {

bool UserSymbolDelete(const std::string& name) { return DeleteUserSymbol(name) == 0; }

bool UserSymbolDefine(const std::string& name, uint32_t value) { return RedefineUserSymbol(name, value, 0) == 0; }

namespace {

void AfterBuiltinCommand() {
    SymbolIndexUpdate();
    S().display.BaseClassDepth = 0;
}

std::string LogFileName(const std::string& name) {
    std::string full = name;
    PrefixPathDirectory(full);
    return full;
}

}  // namespace

void InstallUserSymbolHooks() {
    CommandLineHooks& hooks = CmdLine().Hooks;
    hooks.deleteUserSymbol = &UserSymbolDelete;
    hooks.defineUserSymbol = &UserSymbolDefine;
    hooks.afterBuiltin = &AfterBuiltinCommand;
    hooks.absolutePath = &LogFileName;
}

}  // namespace orv
