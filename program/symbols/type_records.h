// Type references and type records. A TypeIndex below 256 names a base type
// directly (pointer levels in bits 0x20 and 0x40); 512 + n names the n-th
// record of the type table, a byte string kept in the name pool.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "program/symbols/symbol_state.h"

namespace orv {

// Base type codes.
inline constexpr TypeIndex kBaseChar = 0x80;
inline constexpr TypeIndex kBaseShort = 0x81;
inline constexpr TypeIndex kBaseInt = 0x82;
inline constexpr TypeIndex kBaseLongLong = 0x83;
inline constexpr TypeIndex kBaseUChar = 0x84;
inline constexpr TypeIndex kBaseUShort = 0x85;
inline constexpr TypeIndex kBaseUInt = 0x86;
inline constexpr TypeIndex kBaseULongLong = 0x87;
inline constexpr TypeIndex kBaseFloat = 0x88;
inline constexpr TypeIndex kBaseDouble = 0x89;
inline constexpr TypeIndex kBaseBool = 0x8E;
inline constexpr TypeIndex kBaseVoid = 0x8F;
inline constexpr TypeIndex kTypeIndexUnknown = 0xFFFFFFFF;

// Record kind bytes.
inline constexpr uint8_t kRecPointer = 'z';
inline constexpr uint8_t kRecFunction = 'u';
inline constexpr uint8_t kRecArray = 'x';
inline constexpr uint8_t kRecStruct = 'y';
inline constexpr uint8_t kRecClass = '|';
inline constexpr uint8_t kRecEnum = '{';
inline constexpr uint8_t kRecAlias = 0x83;
inline constexpr uint8_t kRecBitField = '\\';

// Leaf and entry tags.
inline constexpr uint8_t kLeafU16 = 0x85;
inline constexpr uint8_t kLeafU32 = 0x86;
inline constexpr uint8_t kLeafByte = 0x88;
inline constexpr uint8_t kLeafWord = 0x89;
inline constexpr uint8_t kLeafLong = 0x8A;
inline constexpr uint8_t kLeafI32 = 0x90;
inline constexpr uint8_t kLeafName = 0x82;
inline constexpr uint8_t kEntryType = 0x83;
inline constexpr uint8_t kEntryBase = 0xA1;
inline constexpr uint8_t kEntryVirtualBase = 0xA2;
inline constexpr uint8_t kAliasName = 0xA0;
inline constexpr uint8_t kOffsetBitField = 0x5C;
inline constexpr uint8_t kOffsetStatic = 0x5D;

// Bounded reads inside a type record: bytes past its end read as 0, so a
// short record from a damaged file reads as zeros instead of past its end.
inline uint8_t RecordByte(std::span<const uint8_t> rec, size_t i) { return i < rec.size() ? rec[i] : 0; }
inline uint32_t RecordU32(std::span<const uint8_t> rec, size_t i) {
    return RecordByte(rec, i) | static_cast<uint32_t>(RecordByte(rec, i + 1)) << 8 |
           static_cast<uint32_t>(RecordByte(rec, i + 2)) << 16 | static_cast<uint32_t>(RecordByte(rec, i + 3)) << 24;
}

// Type walks (aliases, sizes) give up at this depth: a cyclic record from a
// damaged file must not loop for ever.
inline constexpr int kTypeDepthCap = 64;

struct BaseTypeInfo {
    const char* Name;
    uint32_t Size;
    int ValueClass;
};
// The 16 base codes 0x80..0x8F; codes below 16 are looked up as code | 0x80.
const BaseTypeInfo& BaseTypeOf(TypeIndex code);
// First base code with the value class (class 0 and unknown classes: short).
TypeIndex BaseOfValueClass(int valueClass);

// The slot holding the PoolHandle of type record typeIndex (>= 512), or
// nullptr when the table has no such slot.
uint32_t* TypeSlot(TypeIndex typeIndex);
// The bytes of a type record (kind byte first); empty for base types,
// empty slots and indexes beyond the table.
std::span<const uint8_t> TypeRecordData(TypeIndex typeIndex);

// Appends a zero-filled slot page; 1 when the table is at its limit or the
// budget is spent.
int TypePageAdd();
// Stores a new record; 0 when no page or pool space is left.
TypeIndex TypeRecordAppend(std::span<const uint8_t> bytes);
TypeIndex PointerTypeMake(TypeIndex target, uint8_t pointerKind);

// The map from a debug entry's position to the TypeIndex it was given; the
// reader scales the position into a key. nullptr beyond the map's pages.
uint32_t* TypeSlotMapAt(uint32_t key);
// Makes sure the map has the page of key (1 when the limit or budget stops it).
int TypeSlotMapGrow(uint32_t key);

// Leaf writers: each gives the number of bytes written, 0 when the buffer
// is too short.
size_t SizeLeafWrite(std::span<uint8_t> buffer, uint32_t bytes);
size_t NumberLeafWrite(std::span<uint8_t> buffer, int32_t value);
// A counted name: length byte and characters (the caller writes 0x82 first).
size_t NameLeafWrite(std::span<uint8_t> buffer, std::string_view text);
// A count leaf: one byte below 0x80, 0x88 + byte below 256, else 0x89 + u16.
size_t CountLeafWrite(std::span<uint8_t> buffer, uint32_t count);

// Reads the size leaf behind the kind byte: position after it (2, 4 or 6).
size_t SizeLeafRead(std::span<const uint8_t> record, uint32_t& bytes);
// A count leaf at pos: position after it.
size_t CountLeafRead(std::span<const uint8_t> record, size_t pos, uint32_t& count);
// A number leaf at pos (0x88, 0x89, 0x90): position after it, or pos when
// none is there.
size_t NumberLeafRead(std::span<const uint8_t> record, size_t pos, int32_t& value);

size_t MemberEntrySkip(std::span<const uint8_t> record, size_t pos);
size_t NameEntrySkip(std::span<const uint8_t> record, size_t pos);

// Where the member entries of a structure or class record start.
struct MemberListPosition {
    uint32_t Count = 0;         // 0 when no tag name leaf follows the count
    size_t TypePos = 0;         // first type entry
    size_t NamePos = 0;         // first name leaf (== TypePos when interleaved)
    bool Interleaved = false;
    std::string Tag;
};
MemberListPosition MemberListStart(std::span<const uint8_t> record);

// One member as the walk decodes it.
struct MemberInfo {
    uint8_t EntryTag = 0;       // 0x83 member, 0xA1 base class, 0xA2 virtual base
    TypeIndex Type = 0;
    std::string Name;
    enum class Place { Offset, BitField, Static, None } Where = Place::None;
    int32_t Offset = 0;         // byte offset (also of a bit field)
    uint8_t BitWidth = 0;
    uint8_t BitPosition = 0;
    std::string StaticClass;    // class name of a static member
};
// The members of a structure or class type (aliases resolved).
std::vector<MemberInfo> TypeMembers(TypeIndex type);

TypeIndex TypeResolveAlias(TypeIndex type);
// The alias name of a named alias record, or "".
std::string TypeAliasName(TypeIndex type);
uint32_t TypeSizeOf(TypeIndex type);
int TypeEqual(TypeIndex a, TypeIndex b, int depth);
TypeIndex StructByTag(std::string_view tag);
uint32_t QualifiedNameAddress(std::string_view className, std::string_view memberName);

}  // namespace orv
