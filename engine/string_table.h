// The program's numbered texts (cp932), generated at build time from
// resources/strings.txt. Message n is entry n + 1.
#pragma once

#include <string_view>

namespace orv {

// Entry n, or "" when the table has none.
std::string_view StringTableEntry(int n);
bool HasStringTableEntry(int n);

}  // namespace orv
