// C type names of values as the print commands and the windows show them:
// "(int )", "(char [16])", "(int (*)())".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program/expr/expr_state.h"
#include "program/symbols/symbol_state.h"

namespace orv {

// The dimensions met while a type name is built; a pointer inside an array
// records a dimension of 0 elements, printed as "[]". Every dimension is
// kept (a type may nest deeper than eight arrays), innermost last.
struct TypeNameDims {
    struct Dim {
        uint32_t Total = 0;
        uint32_t ElementSize = 0;
    };
    std::vector<Dim> Dims;
    bool FunctionMet = false;
    int Depth = 0;
};

// '(' , the type, the array dimensions, ")()" after a function type, ')'.
void TypePrintName(const ExprValue& value);
// The type at its base; both give the type's size.
uint32_t BaseTypePrint(TypeIndex type, TypeNameDims& dims);
uint32_t DerivedTypePrint(TypeIndex type, TypeNameDims& dims);
// A counted name leaf (0x82, length, characters) at data: the name and a
// blank; nothing for an empty name.
void NameLeafPrint(const uint8_t* leaf, size_t available);

}  // namespace orv
