// How much a dialog's text field holds. The fields count cp932 bytes, as the
// engine reads them, and never keep half of a two-byte character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv {

inline constexpr std::size_t kFieldLimit = 29;             // every text field and combo box
inline constexpr std::size_t kBreakCommandLimit = 126;     // the breakpoint's command field
inline constexpr std::size_t kBreakpointTextLimit = 127;   // the whole BP argument text

// The field's text cut to limit bytes.
std::string FieldText(std::string_view text, std::size_t limit = kFieldLimit);

}  // namespace orv
