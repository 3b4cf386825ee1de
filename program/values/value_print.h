// Printing values in the forms of the debugger's displays: full (the ?
// command and member lines), compact (watch, local and inspect lines, and
// inside aggregates) and deliver (the value handed back, nothing printed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program/expr/expr_state.h"
#include "program/symbols/type_records.h"

namespace orv {

inline constexpr int kPrintFull = 0;
inline constexpr int kPrintCompact = 1;
inline constexpr int kPrintDeliver = 2;

// Prints the value in the mode (deliver: loads it into value). Gives the
// memory-map status of the accesses it made; the status the caller had is
// kept.
int ValuePrint(ExprValue& value, int mode);
int ValuePrint(const ExprValue& value, int mode);
// Compact while a caller's argument list is printed, else full.
int ValuePrintCurrent(const ExprValue& value);
// The map status of reading the value, printing nothing: 0 when a scalar
// loads and the storage of anything else begins inside the map.
int ValueReadStatus(const ExprValue& value);

// One byte by the character rules; gives the characters printed.
int CharPrint(uint8_t c);
// A double-quoted target string: count 0 up to its zero byte, else exactly
// count bytes. The closing quote is left off when the line is full.
void StringPrint(uint32_t address, uint32_t count);
// An enumeration value by its enumerator's name, or " (n)".
void EnumPrint(TypeIndex type, int32_t value, bool compact);

// True when the output line has reached the screen width or the output
// capture is full: aggregates and strings stop there.
bool OutputLineFull();

// A data member of a structure as the display walks them: own members
// first, then those of the base classes with the base's tag as prefix.
struct WalkedMember {
    MemberInfo Member;
    int32_t BaseOffset = 0;
    std::string Prefix;
};
std::vector<WalkedMember> StructMemberList(TypeIndex type);
// The n-th data member (bases included) as a value at the structure's
// location; false when there is none or it cannot be placed.
bool MemberWalk(const ExprValue& structure, uint32_t n, ExprValue& member, WalkedMember& info);
// Prints one member: compact "name=value" (with ',' unless first), or in
// full mode a line break, "  (type) name = value".
void MemberPrint(const ExprValue& structure, const WalkedMember& info, int mode, bool first);
// The front of a member's line in the full form: "  type prefix::name = ".
void MemberLineHead(const ExprValue& member, const WalkedMember& info);

// The element type of an array type.
TypeIndex ArrayElementType(TypeIndex array);

// The length of the zero-terminated target string at address, at most cap.
uint32_t TargetStringLength(uint32_t address, uint32_t cap);

}  // namespace orv
