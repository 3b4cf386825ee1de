// The precompiled type table: a snapshot of the store's type pages and of
// the name-pool pages that hold their records, shared by the object files
// of one tool chain and preloaded before their debug information is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

inline constexpr const char* kTypeTableFileName = "__elfcom.elf";
inline constexpr const char* kTypeTableFolderVariable = "GCC_ELF_TBL";
inline constexpr uint32_t kTypeTableHeaderSize = 256;

// Header fields (little-endian).
inline constexpr uint32_t kTableTypeFill = 0;       // u16 bytes used in the last type page
inline constexpr uint32_t kTableTypePages = 2;      // u16
inline constexpr uint32_t kTableSlotsPerPage = 4;   // u16
inline constexpr uint32_t kTableTypeCount = 6;      // u32
inline constexpr uint32_t kTableNameFill = 10;      // u16 bytes used in the last name-pool page
inline constexpr uint32_t kTableNamePages = 12;     // u16, pages 0 and 1 included

// Where the table of the object file is looked for: the folder named by
// GCC_ELF_TBL, else the object file's own folder.
std::string TypeTableFilePath(std::string_view objectPath);

// Loads the table into the freshly reset store: 0 loaded, -1 no table file
// (not an error), 2 a damaged table, 3 no room in the store.
int LoadTypeTableFile(std::string_view objectPath);

}  // namespace orv
