// The typed C modes of the evaluator: casts, assignment of floating values,
// and the message a caller shows for an evaluator error code.
#pragma once

#include <cstdint>

#include "program/expr/expr_state.h"

namespace orv {

// A cast's type name at text (after the '('): the position behind ')', or
// null when the text does not start with a type name. On success value's
// type and state describe the cast (0x80 scalar, 0x40 pointer, 0 other).
// New pointer and array records are appended for every cast.
const char* CastParse(ExprValue& value, const char* text);

// Assignment to a float or double object: the source at ExprCursor is a
// floating literal or a float or double object.
void FloatAssign(ExprValue& target);

// The message for an evaluator error: msg::kDebugAreaFull for -1,
// msg::kSideEffectOperator for -2, msg::kNoFrameForLocal for -4,
// msg::kPlaceNotKnown for -5, msg::kExprNotSupported for -6,
// msg::kBadData for -7, msg::kBusAddressMapError for -8, else
// msg::kExpressionError.
int ExprErrorMessage(int code);

}  // namespace orv
