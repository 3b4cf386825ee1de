// The main menu's popups as data: every item's command id and text, the
// separators and the one submenu. Texts are UTF-8 here; the window side
// draws them, the string table holds the hints.
#pragma once

#include <string_view>
#include <vector>

namespace orv::views {

struct MenuItem {
    int command = 0;              // 0 a separator
    std::string_view text;        // UTF-8, '&' before the access key, '\t' before the key name
    std::vector<MenuItem> items;  // a submenu when not empty
};

struct MenuPopup {
    std::string_view title;
    std::vector<MenuItem> items;
};

// The main menu from left to right. The active window's own menu goes in
// at kObjectMenuPosition, between Run and Window.
const std::vector<MenuPopup>& MainMenu();
inline constexpr int kRunMenuPosition = 4;
inline constexpr int kObjectMenuPosition = 5;

}  // namespace orv::views
