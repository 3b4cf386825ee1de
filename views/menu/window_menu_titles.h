// The title of each debugger window's own menu, the popup that joins the
// main menu while the window is active: the window's name with its access
// key.
#pragma once

#include <string_view>

namespace orv::views {

// UTF-8, '&' before the access key; empty for a kind out of range.
std::string_view WindowMenuTitle(int kind);

}  // namespace orv::views
