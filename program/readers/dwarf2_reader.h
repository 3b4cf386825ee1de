// The DWARF 2 reader: .debug_info with its abbreviations and location lists
// into type records, scopes and typed global symbols, and the .debug_line
// programs into modules and line records.
#pragma once

#include <cstdint>

namespace orv {

// The abbreviation code that refers into the precompiled type table.
inline constexpr uint32_t kPrecompiledTypeCode = 0x1FFFFF;

// A LoadResult: 0, 2 or 3 (also left in ReaderError); 0 without .debug_info.
int Dwarf2Read();
// Runs the line programs of .debug_line; 0, 2 or 3 (also in ReaderError).
int Dwarf2ReadLines();

}  // namespace orv
