// State of the C expression evaluator and its value descriptor.
#pragma once

#include <cstdint>

namespace orv {

// The value descriptor; its layout equals the scope record of the symbol
// store, so a variable's record is copied into a value whole.
struct ExprValue {
    uint8_t kind = 0;            // 0 rvalue, 3 static, 4 local, 5 register variable, 6 global
    uint8_t state = 0;           // 0x80 integer in value, 0x40 pointer in value, 0 not loaded
    int32_t location = 0;        // address, frame offset or register number
    int32_t type = -1;           // TypeIndex; -1 (0xFFFFFFFF) untyped
    int32_t bitField = 0;        // width in bits 8-15, position in bits 0-7
    int32_t minPrecedence = 0;   // level the parser works at for this value
    int32_t value = 0;
    int32_t baseRegister = 0;
};

inline constexpr uint8_t kValueInteger = 0x80;
inline constexpr uint8_t kValuePointer = 0x40;
inline constexpr int32_t kTypeUntyped = -1;
inline constexpr int32_t kTypeInt = 2;
inline constexpr int32_t kTypeUnsignedInt = 6;

// Evaluator error codes (kept in ErrorFlag).
inline constexpr int kExprSyntax = 1;
inline constexpr int kExprTableFull = -1;
inline constexpr int kExprSideEffect = -2;
inline constexpr int kExprSizeZero = -3;

struct ExprState {
    int ExprMode = 0;                  // 0 numeric argument, 2 typed C, 3 typed C with assignment
    const char* ExprCursor = nullptr;  // parse position
    const char* ExprEnd = nullptr;     // end of the text being parsed (exclusive)
    uint32_t ExprScope = 0;            // code address whose scopes resolve names
    uint32_t ExprValidFrom = 0;
    uint32_t ExprValidTo = 0;
};

ExprState& Expr();

}  // namespace orv
