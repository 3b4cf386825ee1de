// The COFF object reader of the V830 tool chain: downloads the sections,
// turns the COFF symbol table into global symbols, scopes and type records,
// reads each function's line numbers and starts the program at "__start".
// Files that begin with the ELF magic go to the ELF reader.
#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

inline constexpr uint32_t kCoffFileHeaderSize = 20;
inline constexpr uint32_t kCoffSectionHeaderSize = 40;
inline constexpr uint32_t kCoffSymbolSize = 18;
inline constexpr uint32_t kCoffLineEntrySize = 6;
inline constexpr uint32_t kCoffOptionalMin = 28;
inline constexpr uint32_t kCoffOptionalMax = 4095;
inline constexpr uint32_t kCoffMaxSections = 256;
// Sections linked below this address are downloaded where they are linked,
// the others to their physical address.
inline constexpr uint32_t kCoffLowAddressLimit = 0x100000;

// Flag bit 0: read the symbols. A LoadResult: 0, -7, 2 or 3.
int LoadCoffObject(std::string_view path, uint32_t flags);
// Before anything is replaced: 0 when the file opens and its headers,
// sections and (flag bit 0) symbol and string tables are what
// LoadCoffObject reads (ELF files as CheckElfObject sees them); else -7 or 2.
int CheckCoffObject(std::string_view path, uint32_t flags);

}  // namespace orv
