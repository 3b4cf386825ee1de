// The DWARF 1 reader: the .debug entries into type records, scopes and
// typed global symbols, the .line tables into modules and line records, and
// in tool-chain mode 4 the .debug_srcinfo/.debug_sfnames line information.
#pragma once

#include <cstdint>
#include <string_view>

#include "program/loader_state.h"

namespace orv {

// The tag of a DWARF 1 entry that refers into the precompiled type table.
inline constexpr uint16_t kDwarf1PrecompiledTag = 0x4080;

// A fundamental type code as a base type (0: none). DWARF 1 takes codes
// below 24 from the table and gives char for the rest; the vendor format
// uses all 26 table entries.
TypeIndex FundamentalType(uint32_t code, bool vendorCodes);

// A LoadResult: 0, 2 or 3 (also left in ReaderError); 0 without .debug.
int Dwarf1Read();
// The .line table of one unit at that offset; with a file name its module
// is begun. 0, 2 or 3.
int Dwarf1ReadLines(uint32_t tableOffset, std::string_view fileName, std::string_view compDir);
// Mode 4: the line tables through .debug_srcinfo and .debug_sfnames. 0, 2 or 3.
int SrcinfoRead();

}  // namespace orv
