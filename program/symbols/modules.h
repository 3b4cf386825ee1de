// Source modules: one record per source file that has line numbers, begun
// and ended by the readers around the file's line records.
#pragma once

#include <cstdint>
#include <string_view>

#include "program/symbols/symbol_state.h"

namespace orv {

// Opens the module of a source file (reopens one of the same name);
// 0 ok, 1 store full.
int ModuleBegin(std::string_view fileName, std::string_view compilationDirectory);
// Closes the current module: its span and line-index size are fixed.
int ModuleEnd();

ModuleRecord& ModuleAt(uint32_t index);
// Adds [from, to) to the code a module's line rows cover; 0 ok, 3 when the
// name pool is full.
int ModuleAddCodeRange(uint32_t index, uint32_t from, uint32_t to);
// Whether the address lies in the module's code: the ranges its rows cover
// when the reader gave their ends, else the span of its line records.
bool ModuleHoldsAddress(const ModuleRecord& module, uint32_t address);
// Line record n (0-based) of a module.
LineNumberRecord& ModuleLineAt(ModuleRecord& module, uint32_t n);

}  // namespace orv
