// The Ctrl+Alt window keys and the walk of Ctrl+Tab.
#include <gtest/gtest.h>

#include "views/frame/window_shortcuts.h"

namespace orv {
namespace {

TEST(WindowShortcuts, CtrlAltKeysNameTheirWindows) {
    const std::pair<int, int> cases[] = {
        {'0', 12}, {kVkF1, 12}, {'1', 13}, {'W', 0}, {kVkF1 + 2, 0}, {'M', 1}, {'R', 2}, {'S', 3},
        {'L', 4},  {'T', 5},    {'B', 6},  {kVkF1 + 8, 6}, {'E', 7}, {kVkF1 + 9, 7}, {'H', 8},
        {'I', 10}, {'C', 11},   {kVkF1 + 1, 11}, {'X', -1}, {'2', -1},
    };
    for (auto [key, kind] : cases) EXPECT_EQ(ShortcutKind(key), kind) << key;
}

TEST(WindowShortcuts, NextWindowSkipsInspectAndMinimisedWindows) {
    std::array<bool, kWindowKindCount> usable;
    usable.fill(true);
    usable[kWindowIO] = false;
    EXPECT_EQ(NextWindowKind(kWindowHistory, false, usable), kWindowCommand);
    EXPECT_EQ(NextWindowKind(kWindowCode1, false, usable), kWindowWatch);
    EXPECT_EQ(NextWindowKind(kWindowWatch, true, usable), kWindowCode1);
    EXPECT_EQ(NextWindowKind(kWindowCommand, true, usable), kWindowHistory);
    // Nothing while an Inspect window is active, nor when no other is usable.
    EXPECT_EQ(NextWindowKind(kWindowInspect, false, usable), -1);
    usable.fill(false);
    EXPECT_EQ(NextWindowKind(kWindowWatch, false, usable), -1);
}

}  // namespace
}  // namespace orv
