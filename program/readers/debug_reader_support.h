// Services every debug-information reader shares: names from the current
// string table, the map from a debug entry to its TypeIndex, storing a
// finished type record, the stack of aggregates under construction, and
// the helpers that add a named scope or type a global symbol.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "program/loader_state.h"
#include "program/symbols/symbol_state.h"

namespace orv {

// Makes [offset, offset + size) of the file the current string table; false
// when the range lies outside the file or the read failed.
bool StringTableLoad(uint32_t offset, uint32_t size);
// The zero-terminated name at that offset of the current string table;
// nullopt when the offset lies outside it or the name has no end inside it.
std::optional<std::string_view> StringTableName(uint32_t offset);

// The TypeSlotMap slot of the debug entry at that offset (key scaled by the
// debug format in force), or nullptr beyond the map's pages.
uint32_t* TypeSlotMapEntry(uint32_t offset);

// The next free TypeIndex (records count from 512 + 32, as the table keeps
// its first slots empty).
TypeIndex NewTypeIndex();

// Appends the bytes to the pool record (0: a new one) and puts its handle
// into the slot of TypeIndex n + 512; 0, or 3 when the store is full.
int StoreTypeRecord(uint32_t n, std::span<const uint8_t> bytes, PoolHandle handle);

// A scope record of that kind, type and location named after the text;
// an empty name adds nothing (0); 1 when the store is full.
int AddNamedScope(uint16_t kind, TypeIndex type, int32_t location, std::string_view name);

// Attaches a type to a global symbol, by name or by exact address; the
// TypeIndex, or 0 (see the readers' rules).
TypeIndex SetGlobalType(TypeIndex type, uint32_t address, const std::string* name);

// The aggregate stack: 1, or 0 when full (push) or empty (pop). A pushed
// frame continues in the work buffer of the new level.
int TypeBuildPush(TypeBuildFrame& frame);
int TypeBuildPop(TypeBuildFrame& frame);
// The work buffer of nesting level n (made on first use).
std::vector<uint8_t>* TypeBuildBuffer(uint16_t level);

}  // namespace orv
