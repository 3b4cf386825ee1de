// Global symbols: records in load order, a name hash of 8192 buckets and an
// index of record numbers sorted by address.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "program/symbols/symbol_state.h"

namespace orv {

// Bucket of a name: underscores and '@' do not count, letters count
// without their case.
uint32_t SymbolNameHash(std::string_view name);

// 0 ok, 1 store full. fileLocal marks a function local to its source file.
int AddGlobalSymbol(std::string_view name, uint32_t address, TypeIndex type, bool fileLocal = false);
// A symbol placed into the address index at once (user symbols, labels).
int DefineUserSymbol(std::string_view name, uint32_t address, TypeIndex type);
// 0 ok, 1 no symbol of exactly that name.
int DeleteUserSymbol(std::string_view name);
// The '.' command and assembler labels: a symbol of exactly that name takes
// the new address and type in its own record (moved to its new place in the
// address index), so redefining a name in a loop never fills the store;
// without one it is defined as new. 0 ok, 1 store full.
int RedefineUserSymbol(std::string_view name, uint32_t address, TypeIndex type);

// Record by 0-based record number (load order); record at a 0-based index
// position (address order).
GlobalSymbol& GlobalAt(uint32_t recordNumber);
GlobalSymbol& SortedGlobalAt(uint32_t position);
// The record number at an index position.
uint32_t IndexEntryAt(uint32_t position);
// The stored name of a record ("" for a deleted one).
std::string GlobalName(const GlobalSymbol& symbol);

// After every command and every load: finishes open line tables, sorts the
// index when symbols were added and recomputes the lowest and highest
// addresses.
void SymbolIndexUpdate();
// Recomputes LowestSymbol and HighestSymbol from the sorted index.
void RecomputeSymbolBounds();

// The comb sort shared by the address index and the line tables. With the
// large-gap rule a gap of 65,536 or more shrinks as (gap / 13) x 10.
void CombSort(uint32_t n, bool largeGapRule, const std::function<uint32_t(uint32_t)>& key,
              const std::function<void(uint32_t, uint32_t)>& swap);

}  // namespace orv
