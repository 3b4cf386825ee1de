// The #define table of the typed C expressions (32 entries, each the text of
// the name, a blank and the value) and the DEF / #DEFINE command. The
// entries live in the engine's container that the state file saves, so they
// outlive the clear of the symbol store before a load.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv {

inline constexpr int kDefineTableSize = 32;
// The longest text an expansion gives.
inline constexpr size_t kMacroExpandLimit = 1022;

// The entries in table order ("name value").
std::vector<std::string>& DefineTable();

// Every identifier of text that names an entry is replaced by the entry's
// value (once: replacements are not expanded again).
std::string MacroExpand(std::string_view text);

// DEF and #DEFINE: list, "*" to free all, "name value" to add or replace,
// "name" alone to remove.
void DefineCommand();

}  // namespace orv
