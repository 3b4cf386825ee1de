// The program's numbered texts (cp932), generated at build time from
// resources/strings.txt. Message n is entry n + 1; the entries' names are
// in resources/string_names.h.
#pragma once

#include <string_view>

#include "resources/string_names.h"

namespace orv {

// Entry n, or "" when the table has none.
std::string_view StringTableEntry(int n);
bool HasStringTableEntry(int n);

}  // namespace orv
