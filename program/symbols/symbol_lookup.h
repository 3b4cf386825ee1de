// Lookups in the symbol store: symbols by name and by address, the text of
// an address as a symbol and offset, modules by name and the source line at
// an address.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "program/symbols/symbol_state.h"

namespace orv {

// 1-based record number of the first symbol of that name, or 0.
// mode 0: "x" also finds "_x"; mode 1: only a stored name with one leading
// '_' that the name lacks; mode 2: exactly as stored. While StripUnderscore
// is set every mode compares as stored. Case rules: CaseSensitiveSymbols.
uint32_t SymbolByName(std::string_view name, int mode);
// File-local functions are left out: a name finds one only through
// FileLocalSymbolByName, when every file-local symbol of that name (mode 0
// matching) lies at one address; 0 when there is none or they differ.
uint32_t FileLocalSymbolByName(std::string_view name);
// True when a symbol of exactly that name (file-local or not) lies at the address.
bool SymbolNamedAt(std::string_view name, uint32_t address);
// Address of the symbol found in mode 0, else of the one file-local
// function of that name; 1 found, 0 not.
int SymbolValue(std::string_view name, uint32_t& address);
// The same after dropping one leading '_' while StripUnderscore is set, and
// then with the name as given.
int SymbolValueStripped(std::string_view name, uint32_t& address);
uint32_t SymbolByNameStripped(std::string_view name, int mode);

// 1-based index position of the last symbol (in address order) at or below
// the address; 0 when there is none or the address lies outside
// [LowestSymbol, HighestSymbol].
uint32_t SymbolByAddress(uint32_t address);
// The bisection over the first count index positions alone.
uint32_t SymbolPositionAtOrBelow(uint32_t address, uint32_t count);

// "name" at an exact hit, "name+off" when allowOffset; nullopt otherwise.
std::optional<std::string> AddressToSymbolText(uint32_t address, bool allowOffset);
// The symbol text: highlight bytes 0xFF/0xFE while a command runs, with
// withPosition the source position first, the offset as +HEX or -HEX. The
// position is the line at lineAddress (a caller frame's is the call's, just
// before its return address), the address shown the address itself.
std::string FormatSymbolText(std::string_view name, int32_t offset, bool withPosition, uint32_t address);
std::string FormatSymbolText(std::string_view name, int32_t offset, bool withPosition, uint32_t address,
                             uint32_t lineAddress);

// The module of that name (sets CurrentModule), or nullptr. A name without
// extension finds a module with one (the source extension preferred) and
// sets NameMatchedWithoutExtension.
ModuleRecord* ModuleByName(std::string_view name);
// The same; the module's stored name replaces name.
ModuleRecord* ResolveModuleName(std::string& name);

// Source line at exactly the address: the module's name and line, or
// nullopt. Also leaves FoundLine and the nearest following line record
// (NearestModule, NearestLineRecord).
std::optional<std::string> LineOfAddress(uint32_t address, uint32_t& line);
// The line record at or below the address: module name and line, or nullopt.
std::optional<std::string> SourcePositionOf(uint32_t address, uint32_t& line);

}  // namespace orv
