// Shared between the preprocessor's line handling and its expressions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// The newest symbol of that name; null when there is none.
struct IOPreSymbol;
const IOPreSymbol* IOPreFindSymbol(std::string_view name);

// Ends an identifier of an expression.
bool IOPreIdentifierEnd(char c);

// The text with every identifier that begins with a letter or '_' replaced
// by the decimal text of its value (0 when undefined), up to the first
// comment start; the rest is copied. At most limit bytes.
std::string IOPreSubstitute(std::string_view text, size_t limit);

// The length of the text up to the first "/*" or "//".
size_t IOPreCommentStart(std::string_view text);

}  // namespace orv
