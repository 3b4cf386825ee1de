// The vendor debug format of tool-chain mode 3: ".vdebug" entries into
// scopes, type records and typed global symbols, ".vline" records into
// module line tables, names from ".vdbstrtab".
#pragma once

#include <cstdint>

namespace orv {

// Entry header: u16 tag, u32 length (from the tag to the next entry).
inline constexpr uint32_t kVdebugHeaderSize = 6;
// ".vline" record: u32 line, u32 address, u32 offset, u32 not used.
inline constexpr uint32_t kVlineRecordSize = 16;
// Attribute numbers run from 0 to this.
inline constexpr uint16_t kVdebugLastAttribute = 51;

// The data size of an attribute by its number (0..51).
uint32_t VdebugAttributeSize(uint16_t number);

// A LoadResult: 0, 2 or 3; nothing without both ".vdbstrtab" and ".vdebug".
int VdebugRead();
// A LoadResult; nothing without ".vline".
int VlineRead();

}  // namespace orv
