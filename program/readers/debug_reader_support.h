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
#include <vector>

#include "program/loader_state.h"
#include "program/symbols/symbol_state.h"

namespace orv {

// A damaged file stops the reader in progress with its LoadResult (2 or 3);
// the reader's entry point catches it and returns the result.
struct LoadStop {
    int Result;
};
[[noreturn]] inline void LoadFail(int result) { throw LoadStop{result}; }

// Runs a debug reader's body: a LoadFail inside ends it with that result.
// The result is also left in ReaderError.
template <class Body>
int RunDebugReader(Body body) {
    int result = kLoadOk;
    try {
        body();
    } catch (const LoadStop& stop) {
        result = stop.Result;
    }
    Loader().ReaderError = static_cast<uint16_t>(result);
    return result;
}

// Makes [offset, offset + size) of the file the current string table; false
// when the range lies outside the file or the read failed.
bool StringTableLoad(uint32_t offset, uint32_t size);
// The zero-terminated name at that offset of the current string table;
// nullopt when the offset lies outside it or the name has no end inside it.
std::optional<std::string_view> StringTableName(uint32_t offset);

// The TypeSlotMap slot of the debug entry at that offset, or nullptr beyond
// the map. DWARF 2 keys a slot by the offset in its unit; COFF (symbol index),
// the vendor format and DWARF 1 (entry offsets) by the exact position, so no
// two entries share a slot.
uint32_t* TypeSlotMapEntry(uint32_t offset);
// Empties the exact-position slots; positions from keyLimit on get none.
void TypeSlotKeysReset(uint32_t keyLimit);
// The TypeIndex of the entry at that position: the one its slot holds, or a
// new one reserved there at once (forward references); 0 when the position
// has no slot.
TypeIndex EntryTypeIndex(uint32_t offset);

// A reference into the precompiled type table may name this index: a table
// is loaded and the index is not above its highest.
bool PrecompiledIndexValid(uint32_t index);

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

// The counted name of a type record: 0x82, the length byte (at most 255
// characters) and the characters.
void PutNameLeaf(std::vector<uint8_t>& record, std::string_view name);
// A number leaf (0x88, 0x89 or 0x90 form) appended to the record.
void PutNumberLeaf(std::vector<uint8_t>& record, int32_t value);
// A size leaf (the value x 8) appended to the record.
void PutSizeLeaf(std::vector<uint8_t>& record, uint32_t bytes);
void PutU32(std::vector<uint8_t>& record, uint32_t value);
// Writes the member count into a structure record (behind its size leaf
// and the count's 0x85 tag).
void PatchMemberCount(std::span<uint8_t> record, uint16_t count);
// A pointer record ('z' 's' 0x83 T) over the type, stored under a new
// TypeIndex; 0 when the store is full.
TypeIndex PointerRecordOver(TypeIndex type);

// Ends the open chain of function bodies at the record added next (a static
// function's named scope): what follows is file level again.
void CloseBodyChainAtNext();
// A static variable at file level: when a chain of function bodies is open
// it ends at the variable, behind a kind-255 copy of the record that ends the
// last function's locals. 0, or 1 when the store is full.
int AddFileStatic(const ScopeRecord& record);
// Makes the file scope's code range cover [from, to) too: the first range
// sets it, later ones widen it to the hull.
void WidenFileScope(ScopeRecord& file, uint32_t from, uint32_t to);
// Widens the program's code range (CodeStart and the code end of the load).
void WidenCodeRange(uint32_t from, uint32_t to);
// Whole sections of the object file read for a debug reader; an absent
// section gives an empty buffer. False when the section lies outside the
// file or the read failed.
bool ReadSection(const DebugSectionEntry& section, std::vector<uint8_t>& out);
// The file-name part of a path (after its last '/' or '\').
std::string_view FileNameOnly(std::string_view path);

// The aggregate stack: 1, or 0 when full (push) or empty (pop). A pushed
// frame continues in the work buffer of the new level.
int TypeBuildPush(TypeBuildFrame& frame);
int TypeBuildPop(TypeBuildFrame& frame);
// The work buffer of nesting level n (made on first use).
std::vector<uint8_t>* TypeBuildBuffer(uint16_t level);

}  // namespace orv
