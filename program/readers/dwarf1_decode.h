// The attribute decoders of the DWARF 1 reader: one entry's attributes into
// a work record, with location descriptions, modified types and subscript
// data turned into the store's type records as they are met.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "program/loader_state.h"
#include "program/readers/object_file.h"

namespace orv {

inline constexpr uint32_t kDwarf1None = 0xFFFFFFFF;

// DWARF 1 tags the reader handles.
enum Dwarf1Tag : uint16_t {
    kDw1ArrayType = 1,
    kDw1ClassType = 2,
    kDw1EnumerationType = 4,
    kDw1FormalParameter = 5,
    kDw1GlobalSubroutine = 6,
    kDw1GlobalVariable = 7,
    kDw1LexicalBlock = 11,
    kDw1LocalVariable = 12,
    kDw1Member = 13,
    kDw1CompileUnit = 17,
    kDw1StructureType = 19,
    kDw1Subroutine = 20,
    kDw1SubroutineType = 21,
    kDw1Typedef = 22,
    kDw1UnionType = 23,
    kDw1Inheritance = 28,
    kDw1InlinedSubroutine = 29,
};

// The attributes of one entry (reset before each entry).
struct Dwarf1Attributes {
    uint16_t Kind = 4;              // from the location: 3 static, 4 frame-relative, 5 register
    int32_t Location = 0;
    bool HasLocation = false;       // a location description that places the object
    bool HasType = false;
    TypeIndex Type = 0;
    int32_t BitSize = -1;
    int32_t BitOffset = -1;
    int32_t ByteSize = -1;
    int32_t Value = 0;
    uint32_t LowPc = kDwarf1None, HighPc = kDwarf1None;
    uint32_t Sibling = kDwarf1None;
    uint32_t StmtList = kDwarf1None;
    std::string Name, CompDir;
    bool Prototyped = false;
    std::span<const uint8_t> ElementList;
};

// Decodes the attributes in [cursor, end of its data) of the entry at
// entryOffset; a format error stops the reader (LoadFail).
void Dwarf1DecodeAttributes(ByteCursor& cursor, uint32_t entryOffset, Dwarf1Attributes& a);

}  // namespace orv
