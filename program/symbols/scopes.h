// Scope records: source files, function bodies and blocks with their code
// ranges, and the variables that belong to them, in the order the readers
// write them. Record numbers given out here are 1-based unless said.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/symbols/symbol_state.h"

namespace orv {

// Variable records: 3 static, 4 local, 5 register, 6 global, 7 place not
// known, 8 place by code address.
inline bool IsVariableKind(uint8_t kind) { return kind >= kScopeStatic && kind <= kScopeLocationList; }

// 0 ok, 1 store full. Links file records and block records as they come.
int AddScopeRecord(const ScopeRecord& record);
// Takes back a source file's record (0-based index) and every record after
// it: a file that turned out to hold no function, with the statics that no
// code address can reach. The file link before it and the chain state are
// restored. Nothing happens when the record is not a file's.
void DropFileScopeRecords(uint32_t file);
// Record by 0-based index.
ScopeRecord& ScopeAt(uint32_t index);
// The name a variable record is known by: its own, with the "%%S"
// placeholder replaced by the name of its type when that is a named alias.
std::string ScopeVariableName(const ScopeRecord& record);

// The last record of the kind (1 file, 2 block) whose range holds the
// address, walking the chain of that kind from start (0-based); for blocks
// the innermost. Leaves ScopeRangeFrom/To, FunctionBlock and ScopeAddress.
uint32_t ScopeWalk(uint32_t start, uint16_t kind, uint32_t address);
// Innermost block of the function holding the address, or 0.
uint32_t FunctionScopeOf(uint32_t address);
// The same through the stack walk when it is there, which also finds the
// function's frame (FrameBase, FrameBaseKnown).
uint32_t LocalsBlockAt(uint32_t codeAddress);
// The block around inner that also holds ScopeAddress, or 0 at the function.
uint32_t EnclosingBlock(uint32_t inner);

// Where a function's arguments are while nothing of its prologue has run
// (the stack walk's "arguments only", ParamsOnly): the first four of one to
// four bytes arrive in r6 to r9, in order; the others are where their
// records place them. One rule for the name look-up, the listings and the
// stop report.
class EntryArguments {
public:
    // The register of the next argument of that size, or -1.
    int32_t RegisterFor(uint32_t size) {
        if (size == 0 || size > 4 || words_ >= 4) return -1;
        return static_cast<int32_t>(6 + words_++);
    }

private:
    uint32_t words_ = 0;
};

// Variables by name and by place. LocalByName, StaticByName,
// StaticNearAddress and VariableByLocation give a 0-based record index
// (0 = none: index 0 is always a file record).
// While ParamsOnly is set, only the arguments are looked at, and
// ArgumentLocation is left with the found one's register (6 to 9) or, for
// one that arrives on the stack, its stack address.
uint32_t LocalByName(std::string_view name, uint32_t codeAddress);
uint32_t StaticByName(std::string_view name, uint32_t codeAddress);
uint32_t StaticNearAddress(uint32_t codeAddress, uint32_t address);
// selector 129: static at or below the address; 128: local at or below the
// frame offset; below 128: register variable of that number.
uint32_t VariableByLocation(uint32_t codeAddress, int32_t location, int selector);
// 1 found with its address; 0 no such variable, or one in a register; -1 a
// variable without an address here (its frame or its place is not known).
int LocalAddressByName(std::string_view name, uint32_t& address, uint32_t codeAddress);
// True when frame offsets have a base: the stack walk found the frame, or
// the arguments of a frame it walked are being listed.
bool FrameBaseKnown();
// What keeps a variable of that kind and base register (a place from
// VariablePlaceAt) from being read: nothing, its place not being known, or
// a frame offset without a known frame.
enum class PlaceGap { None, NotKnown, NoFrame };
PlaceGap PlaceGapOf(uint16_t kind, int32_t baseRegister);
std::optional<std::string> VariableNameAt(uint32_t codeAddress, int32_t location, int selector);

// A program name at a code address: a variable of the function or file
// there, else a global symbol; false when the name is unknown or lives in a
// register.
bool ProgramNameAddress(std::string_view name, uint32_t codeAddress, uint32_t& address);

// One place of a variable over the code range [Start, End): kind 3 to 5 or
// 7 with its location and base register as in a scope record.
struct PlaceRange {
    uint32_t Start = 0, End = 0;
    uint16_t Kind = kScopeUnknown;
    int32_t Location = 0;
    int32_t BaseRegister = 0;
};
// Keeps the places as a chain in the pool: its handle, 0 when the pool is full.
PoolHandle PlaceListStore(const std::vector<PlaceRange>& places);
// The variable's place at the code address: the record itself, or for a
// location list the entry whose range holds the address (place not known,
// kind 7, when none does).
ScopeRecord VariablePlaceAt(const ScopeRecord& record, uint32_t codeAddress);

// Code ranges: a plain [start, start + extent), or with start 0xFFFFFFFF a
// range list whose pool handle is the extent.
int AddressInRange(uint32_t address, uint32_t start, uint32_t extent);
// Adds [from, to) to a scope's code range; 0 ok, 3 pool full.
int RangeListAdd(int32_t& location, int32_t& extent, uint32_t from, uint32_t to);

}  // namespace orv
