// The commands that show C values in the command window (?, VAL, INS), the
// variable listing over locals, statics and globals, the output capture and
// the line builders of the Inspect window.
#pragma once

#include <cstdint>
#include <string>

#include "program/expr/expr_state.h"

namespace orv {

// ? and VAL (one command code): an expression, optionally ',' and a scope.
void PrintExprCommand();
// INS: an expression, optionally ',' and a scope; asks for an Inspect window.
void InspectCommand();

// Cuts an optional ',' and scope address (outside brackets and quotes) off
// text; gives the scope (the program counter without one). An error in the
// scope is left in ErrorFlag.
uint32_t SplitScopeArgument(std::string& text);

// The variables whose names match the pattern: the scope chain, then (with
// a pattern, at the program counter) the file's statics and the globals.
// Gives the number of lines printed.
int ListVariables(const std::string& pattern, uint32_t scope);
int ListScopeChain(uint32_t scope, const std::string& pattern);
// The variables of one block (1-based); 1 when the listing was stopped.
int ListScopeVariables(uint32_t block, const std::string& pattern);
int ListStatics(uint32_t scope, const std::string& pattern);
int ListGlobals(const std::string& pattern);
// One variable: 1 when the listing stops after it.
int VariableLine(const ExprValue& value, const std::string& name, const std::string& pattern);
// The value of a listed variable, or the message text (without its line
// break) that says why it has no place to be read.
void VariableValue(const ExprValue& value, int mode);
int ListPause();

// Output capture into a line buffer of at least ScreenColumns bytes; the
// aggregate view and the last value location start afresh.
void CaptureBegin(char* buffer);
void CaptureEnd();

// Inspect window lines. Each fills buffer (ScreenColumns bytes) under the
// engine's error trap: an error leaves a partial line.
void InspectHeaderLine(int flags, ExprValue& value, char* buffer, const std::string& expression);
void InspectElementLine(int kind, const ExprValue& value, char* buffer, int32_t index, uint32_t elementSize);
void InspectMemberLine(const ExprValue& value, char* buffer, uint32_t n);
// The expression of an element or member line; then its header line.
std::string ElementExprLine(int flags, ExprValue& value, const std::string& lineText, const std::string& expression,
                            char* buffer);
std::string MemberExprLine(int flags, ExprValue& value, const std::string& lineText, const std::string& expression,
                           char* buffer);
// 1 '*' first, 2 anything but a name or parenthesised group with [...]
// subscripts, else 0.
int ExprShapeOf(const std::string& text);
// Position of the bracket closing the one opened at open, or npos.
size_t FindMatching(const std::string& text, size_t open);

// 0 when the expression (in InspectScope) can be written, else 1.
int CheckValueChangeable(const std::string& expression);
// (expression)=value with assignment; 1 ok, 0 failed (msg::kBadData reported).
int ExprAssign(const std::string& text);
struct IndexRange {
    int32_t From = 0;
    int32_t To = 0;
};
// "from,to" gives {from, to + 1}; "n" gives {n, n}. 0 on error (msg::kBadData).
int ParseIndexRange(const std::string& text, IndexRange& range);

}  // namespace orv
