// State of the C expression evaluator and its value descriptor.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "program/expr/expr_target.h"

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
    // The upper word of an 8-byte integer held in value (0 for every other
    // type): long long values are computed whole.
    int32_t valueHigh = 0;
};

inline constexpr uint8_t kValueInteger = 0x80;
inline constexpr uint8_t kValuePointer = 0x40;
inline constexpr int32_t kTypeUntyped = -1;
inline constexpr int32_t kTypeInt = 2;
inline constexpr int32_t kTypeUnsignedInt = 6;
inline constexpr int32_t kTypeLongLong = 3;
inline constexpr int32_t kTypeUnsignedLongLong = 7;

// Evaluator error codes (kept in ErrorFlag).
inline constexpr int kExprSyntax = 1;
inline constexpr int kExprTableFull = -1;
inline constexpr int kExprSideEffect = -2;
inline constexpr int kExprSizeZero = -3;
// A local of a function whose frame the stack walk did not find (so its
// frame offsets have no base), and a variable with no known place at the
// scope's code address: never read or written at a guessed address.
inline constexpr int kExprNoFrame = -4;
inline constexpr int kExprNoPlace = -5;
// An operation C has but the evaluator does not compute (floating
// arithmetic, string literals): said as such, not as a name not found.
inline constexpr int kExprUnsupported = -6;
// A number the typed modes do not take (a suffix but one L, more than 32
// bits): said as a wrong number, not as a name not found.
inline constexpr int kExprBadNumber = -7;
// A read of target memory that failed (outside the memory map): what it
// gave is no value, so the expression has none.
inline constexpr int kExprNoValue = -8;

struct ExprState {
    int ExprMode = 0;                  // 0 numeric argument, 2 typed C, 3 typed C with assignment
    const char* ExprCursor = nullptr;  // parse position
    const char* ExprEnd = nullptr;     // end of the text being parsed (exclusive)
    uint32_t ExprScope = 0;            // code address whose scopes resolve names
    uint32_t ExprValidFrom = 0;
    uint32_t ExprValidTo = 0;
    // Set by a read of the evaluation that fell outside the memory map.
    bool ReadFailed = false;

    // Nesting of ExprParse: a deep expression stops with error 1 before it
    // can exhaust the engine's stack.
    int ExprDepth = 0;
    // Memory and registers as the evaluator sees them; null: the target.
    ExprTargetAccess* TargetAccess = nullptr;
    ExprTargetAccess DefaultTarget;   // the target's memory and registers, used when none is installed
    // The selected frame (set by the stack walk): a register as that frame
    // sees it and the address where a called function saved it (0: live).
    // Unset: the innermost frame, whose registers are the host copy.
    std::function<bool(int reg, uint32_t& value, uint32_t& slot)> SelectedFrameRegister;
    // The code area's shown file ("" none) and a source line's text (false
    // when it cannot be read), for source positions; unset: the code area's
    // file and the source reader.
    std::function<std::string()> CodeAreaFile;
    std::function<bool(const std::string& file, uint32_t line, std::string& text)> SourceLineText;
    // The file of the last source position parsed (the code area takes it).
    std::string SourcePositionFile;
};

// Deepest nesting of ExprParse.
inline constexpr int kExprDepthCap = 100;

ExprState& Expr();

}  // namespace orv
