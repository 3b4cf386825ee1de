// Source positions in expressions and code-window commands: "file:line", a
// bare line of the shown file, or a function name with an optional "+n" or
// "-n" line offset.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// Reads a position from cursor (not beyond end); the file name goes to
// ExprState::SourcePositionFile. 0 ok, 1 error.
int SourcePositionParse(const char*& cursor, const char* end, uint32_t& line);
// The address of such a position (the '.' literal): its line (0 counts as
// 1) or the next line with code. 0 ok, 1 error.
int SourceLineAddress(const char*& cursor, const char* end, uint32_t& address);
// A line holding a function's header: after blanks and '*', among its
// words the name followed (after blanks) by '('.
bool IsFunctionHeaderLine(const std::string& text, const std::string& name);

}  // namespace orv
