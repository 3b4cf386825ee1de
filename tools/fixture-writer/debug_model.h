// The [debug] block of a description resolved against the assembled program, in a form that
// does not lean on any one debug format: types with their references resolved to indexes,
// variables with their places, functions with their blocks, and each unit's line rows. The
// DWARF 1, vendor-format and COFF writers read this; the DWARF 2 writer works on the entries
// directly.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fixture_model.h"
#include "program_image.h"

namespace fixture {

// A type reference: an index into ModelUnit::types, or kVoidType.
inline constexpr int kVoidType = -1;

struct ModelMember {
    std::string name;
    int type = kVoidType;
    int64_t offset = 0;       // byte offset (of the field's storage unit for a bit field)
    int64_t bitSize = 0;      // 0: not a bit field
    int64_t bitOffset = 0;    // from the most significant bit of the storage unit
    int64_t byteSize = 0;     // the storage unit of a bit field
    bool inherit = false;
    int line = 0;

    // A bit field's first bit counted from bit 0 of the aggregate (little-endian).
    int64_t BitFromStart() const { return offset * 8 + byteSize * 8 - bitOffset - bitSize; }
};

struct ModelType {
    enum Kind { Base, Pointer, Reference, Const, Volatile, Typedef, Struct, Union, Class, Enum, Array, Subroutine,
                Precompiled };
    Kind kind = Base;
    std::string id;
    std::string name;
    int64_t size = 0;                 // base, aggregate and enumeration sizes; pointers 4
    std::string encoding;             // base types
    int target = kVoidType;           // pointed-to, aliased, element or return type
    std::vector<uint32_t> dims;       // arrays, outermost first
    std::vector<ModelMember> members;
    std::vector<std::pair<std::string, int64_t>> values;  // enumerators
    std::vector<int> params;          // subroutine types
    bool declaration = false;
    uint32_t index = 0;               // precompiled references
    int line = 0;

    bool IsModifier() const { return kind == Pointer || kind == Reference || kind == Const || kind == Volatile; }
    bool IsAggregate() const { return kind == Struct || kind == Union || kind == Class; }
};

struct ModelPlace {
    enum Kind { None, Address, Frame, Register, BaseRegister };
    Kind kind = None;
    int64_t value = 0;    // address, frame offset, register number or offset from the base register
    int reg = 0;          // the base register
};

struct ModelVariable {
    std::string name;
    int type = kVoidType;
    ModelPlace place;
    bool external = false;
    std::string symbol;   // the program symbol its address names, if any
    int line = 0;
};

struct ModelBlock {
    uint32_t low = 0, high = 0;
    std::vector<ModelVariable> locals;
    std::vector<ModelBlock> blocks;
};

struct ModelFunction {
    std::string name;
    std::string symbol;   // the program symbol of its start
    uint32_t low = 0, high = 0;
    int type = kVoidType; // return type
    bool external = true;
    std::vector<ModelVariable> params;
    ModelBlock body;      // the function's own locals and nested blocks (low/high: the function's)
    int declLine = 0;
    int line = 0;
};

struct ModelUnit {
    std::string id, name, compDir, producer;
    bool hasRange = false;
    uint32_t low = 0, high = 0;
    std::vector<ModelType> types;
    std::map<std::string, int> typeIds;
    std::vector<ModelVariable> variables;
    std::vector<ModelFunction> functions;
    std::vector<LineSequence> sequences;  // this unit's rows, by section
    int line = 0;

    // Every row of the unit in address order.
    std::vector<LineRow> Rows() const;
};

std::vector<ModelUnit> BuildModel(const Description& d, const ProgramImage& image);

// The fundamental type code (DWARF 1 and the vendor format) of a base type.
uint32_t FundamentalCode(const ModelType& base);

// The byte size of a type of the unit (0 for void, functions and open arrays).
int64_t TypeSize(const ModelUnit& unit, int type);

}  // namespace fixture
