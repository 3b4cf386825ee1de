// Name patterns of the listings: '?' one character, '*' any run.
#pragma once

#include <string_view>

namespace orv {

// 0 no match, 1 exact match, 2 match through a wildcard. Letters compare
// without case unless CaseSensitiveSymbols is 1.
int WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace orv
