// The expression evaluator: a precedence-climbing parser that evaluates as it
// parses. Numeric mode reads command arguments as plain 32-bit values (names
// stand for addresses, numbers in the command language's radix, base
// prefixes '$' hex, '@' binary, '\' octal, '_' decimal). The typed C modes
// are built on the same parser (expr_typed.h).
#pragma once

#include <cstdint>

#include "program/expr/expr_state.h"

namespace orv {

// One numeric argument from text up to end (exclusive); text advances to
// where parsing stopped. The caller tests ErrorFlag.
uint32_t ExprArgument(const char*& text, const char* end);
// The same on a NUL-terminated text.
uint32_t ExprArgument(const char*& text);

// A typed C expression after #define expansion, in mode 2 (3 with
// assignment) at the scope address; gives the error code (0 ok).
int ExprEvaluate(ExprValue& value, uint32_t scopeAddress, const char* text, bool assignmentAllowed);

// One expression at ExprCursor at the given minimum precedence; 0 or the
// error code. ExprPrimary reads one operand.
int ExprParse(ExprValue& value, int minimumPrecedence);
int ExprPrimary(ExprValue& value);

// Digits in radix (2 to 16) at ExprCursor; error 1 when there is none.
uint32_t NumberParse(int radix);
// A character constant after its opening quote.
uint32_t CharConstantParse();
// End of the identifier that starts at text (not beyond end).
const char* IdentifierEnd(const char* text, const char* end);

}  // namespace orv
