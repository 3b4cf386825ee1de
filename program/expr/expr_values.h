// Objects behind value descriptors: how a type classifies, where an object
// lives, stepping through pointers and arrays, selecting members, and
// loading and storing the value. Shared by the evaluator, the value display
// and the watch and local trees.
#pragma once

#include <cstdint>
#include <string_view>

#include "program/expr/expr_state.h"
#include "program/symbols/symbol_state.h"

namespace orv {

// Classes of ValueTypeCode beside the value classes of the base types
// (1 void, 2 char, 3 bool, 4 short, 6 int, 7/13 8-byte, 8 uchar, 10 ushort,
// 12 uint, 14 float, 15 double; 0 a code without a class).
inline constexpr int kClassFunction = -1;
inline constexpr int kClassEnum = -2;
inline constexpr int kClassPointer = 0x40;      // | 0x100 when it points to char or uchar
inline constexpr int kClassAggregate = 0xC0;    // array, structure, union, class

// The classification of a value's type (aliases and references followed; a
// bit-field type counts as unsigned int; a pointer base code gives 0x40 |
// its code). Untyped values count as int.
int ValueTypeCode(const ExprValue& value);
int TypeClassOf(TypeIndex type);
// True for the pointer classes (records and base codes), not for aggregates.
inline bool IsPointerClass(int c) { return c > 0 && c != kClassAggregate && (c & kClassPointer) != 0; }
// The 8-byte integer classes: long long (7) and unsigned long long (13).
inline bool IsWideClass(int c) { return c == 7 || c == 13; }
// The integer a value holds, both words, as it stands (the upper word is 0
// but for 8-byte integers).
inline uint64_t HeldValue(const ExprValue& v) {
    return static_cast<uint32_t>(v.value) | static_cast<uint64_t>(static_cast<uint32_t>(v.valueHigh)) << 32;
}
// The integer a value holds, converted to an 8-byte integer as C converts
// it: 8-byte values whole, signed ones sign-extended, unsigned ones,
// pointers and plain numbers above 0x7FFFFFFF zero-extended.
uint64_t IntegerValue64(const ExprValue& v);
// True when the enumeration's constants are unsigned (its underlying type is
// an unsigned base type).
bool IsUnsignedEnum(TypeIndex type);
// A 32-bit value as an object of the value class holds it: char and short
// sign-extended, unsigned char and short zero-extended, bool 0 or 1; other
// classes unchanged.
uint32_t NarrowToClass(uint32_t v, int valueClass);
// The low 16 bits of an enumeration's underlying type (0 when it has none).
uint32_t EnumUnderlyingCode(TypeIndex type);

// Effective address: a frame offset plus FrameBase (or plus its base
// register in the selected frame); a register variable gives 0 with the
// register's value in the frame and isRegister set; others their location.
uint32_t ValueAddress(const ExprValue& value, uint32_t& registerValue, bool& isRegister);
uint32_t ValueAddress(const ExprValue& value);

// Steps through a pointer or array by index: the value becomes the element
// object. false when the type is neither.
bool IndexStep(ExprValue& value, int32_t index);
// Selects the member of that exact name (own members, then those of the
// base classes); false when there is none or it cannot be selected.
bool MemberLookup(ExprValue& value, std::string_view name);

// Bytes of the unit that holds a bit field: the member type's own size
// when the field lies inside it (8 for a field of an 8-byte type), else the
// 32-bit word.
uint32_t BitFieldUnitSize(const ExprValue& value);
// The field's value: from word when haveWord, else read from its unit at
// address; an integer already loaded (both words) is only masked. mask =
// 2^width - 1, topBit = 2^(width - 1).
uint64_t BitFieldExtract(const ExprValue& value, uint32_t word, uint32_t address, bool haveWord, uint64_t& mask,
                         uint64_t& topBit);
// The field's value as its class holds it: sign-extended to 8 bytes when
// isSigned and its top bit is set.
uint64_t BitFieldValue(const ExprValue& value, uint32_t word, uint32_t address, bool haveWord, bool isSigned);
// True for the classes whose bit fields are signed: char, short, int and
// long long.
inline bool SignedFieldClass(int c) { return c == 2 || c == 4 || c == 6 || c == 7; }

// Loads an object's value: integers (state 0x80, 8-byte ones with their
// upper word) and pointers (0x40, an array gives its address); structures,
// floats and functions stay unloaded.
// A reference becomes the object it refers to.
void ValueLoad(ExprValue& value);
// Stores source's value into target by target's class (8-byte integers
// whole); source's value becomes the value as stored. 0 stored, 1 the
// target cannot be stored.
int ValueStore(ExprValue& target, ExprValue& source);

}  // namespace orv
