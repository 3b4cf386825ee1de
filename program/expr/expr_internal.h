// Handlers of the typed modes that the shared parser calls.
#pragma once

#include <string>

#include "program/expr/expr_state.h"

namespace orv {

// A prefix operator c ('!' to '-', '~') at the cursor; 0 or 1 (error set).
int TypedPrefix(ExprValue& value, char c);
// A binary operator of the level (text length len): false when it does not
// bind at this level.
bool TypedBinary(ExprValue& value, int level, int len, char op, char op2);
// Operators only the typed modes know ('.', "->", '[', '?', '=', postfix
// "++" and "--"): -1 not one of them, 0 it does not bind here, 1 applied.
int TypedLoopOperator(ExprValue& value, char op, char op2);
// A name in the typed modes: 1 when it named a variable (value set, or an
// error set), 0 when it names nothing.
int TypedIdentifier(ExprValue& value, const std::string& name);
// "SIZEOF" at the cursor (typed modes); "VAL(" at the cursor (numeric mode).
int TypedSizeof(ExprValue& value);
int NumericValOperator(ExprValue& value);
// True when "SIZEOF" at the cursor is the operator (not part of a name).
bool SizeofAtCursor();

// Numeric mode: the address of a program name at the scope: 1 found, 0
// unknown, -1 a local that has no address there.
int NumericNameAddress(const std::string& name, uint32_t& address);
// Narrows ExprValidFrom / ExprValidTo with a found name's range.
void ScopeRangeUpdate(uint32_t from, uint32_t to);

}  // namespace orv
