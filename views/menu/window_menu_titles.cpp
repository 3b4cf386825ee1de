#include "views/menu/window_menu_titles.h"

#include <array>

#include "views/frame/window_kind.h"

namespace orv::views {

namespace {

// By window kind. Each is the window's name with the first letter of its
// reading as the access key, as the main menu's titles have theirs.
constexpr std::array<std::string_view, kWindowKindCount> kTitles = {
    "ｳｫｯﾁ(&W)",         // Watch
    "ﾒﾓﾘ(&M)",          // Memory
    "ﾚｼﾞｽﾀ(&R)",        // Register
    "ｽﾀｯｸ(&S)",         // Stack
    "ﾛｰｶﾙ(&L)",         // Local
    "ﾊﾞｯｸﾄﾚｰｽ(&B)",     // Back-trace
    "ﾌﾞﾚｰｸ(&B)",        // Break
    "ﾒﾓ(&M)",           // Memo
    "ﾋｽﾄﾘ(&H)",         // History
    "ｲﾝｽﾍﾟｸﾄ(&I)",      // Inspect
    "I/O(&I)",          // I/O
    "ｺﾏﾝﾄﾞ(&C)",        // Command
    "ｺｰﾄﾞ(&C)",         // Code
    "ｺｰﾄﾞ-1(&C)",       // second Code window
};

}  // namespace

std::string_view WindowMenuTitle(int kind) {
    return kind >= 0 && kind < kWindowKindCount ? kTitles[static_cast<size_t>(kind)] : std::string_view();
}

}  // namespace orv::views
