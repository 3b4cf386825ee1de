// The debugger's Tile over the windows that are shown.
#include <gtest/gtest.h>

#include <initializer_list>

#include "views/frame/tile_layout.h"

namespace orv {
namespace {

// The order of the list has no effect, since it only sets flags. The order of the placements is
// decided by TileWindows.
std::array<bool, kWindowKindCount> Shown(std::initializer_list<int> kinds) {
    std::array<bool, kWindowKindCount> s{};
    for (int k : kinds) s[k] = true;
    return s;
}

using P = TilePlacement;

// Five windows make six shares, as kind 12 counts twice. A share is 500 / 6 = 83, so the edges
// fall at 166, 249, 332 and 415, and the last window takes the remainder down to 500.
TEST(TileLayout, MainWindowsOnlyMakeOneColumnWithTheCodeWindowTwiceAsHigh) {
    const auto placed = TileWindows(Shown({12, 13, 11, 0, 1}), 600, 500);
    const std::vector<P> expected = {
        {12, {0, 0, 600, 166}},   {13, {0, 166, 600, 249}}, {11, {0, 249, 600, 332}},
        {0, {0, 332, 600, 415}},  {1, {0, 415, 600, 500}},
    };
    EXPECT_EQ(placed, expected);
}

TEST(TileLayout, CodeWithThreeOtherMainWindows) {
    const auto placed = TileWindows(Shown({12, 11, 0, 1}), 600, 500);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0].rect.Height(), 200);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(placed[i].rect.Height(), 100) << i;
    EXPECT_EQ(placed[3].rect.Bottom, 500);
}

TEST(TileLayout, TheRegisterWindowSharesABandWithTheWindowAfterIt) {
    // The side column is 600 - 385 = 215 wide, split into 107 and 108. Its rows are 500 / 3 = 166
    // high, so the band ends at 332, while the main column's first window ends at 500 * 2 / 3 =
    // 333.
    const auto placed = TileWindows(Shown({12, 11, 2, 3, 4}), 600, 500);
    const std::vector<P> expected = {
        {12, {0, 0, 385, 333}},     {11, {0, 333, 385, 500}},  // main column: 2/3 less 15
        {2, {385, 0, 492, 332}},    {3, {492, 0, 600, 332}},   // the band, two rows high
        {4, {385, 332, 600, 500}},
    };
    EXPECT_EQ(placed, expected);
}

// With no main column the pair gets the full 600 x 500, half the width each.
TEST(TileLayout, WithoutMainWindowsARegisterPairFillsTheColumn) {
    const auto placed = TileWindows(Shown({2, 3}), 600, 500);
    const std::vector<P> expected = {{2, {0, 0, 300, 500}}, {3, {300, 0, 600, 500}}};
    EXPECT_EQ(placed, expected);
}

TEST(TileLayout, ManyWindowsFillEveryColumnToTheEdges) {
    const auto placed = TileWindows(Shown({12, 13, 11, 0, 1, 3, 4, 5, 6, 7, 8, 10}), 900, 600);
    ASSERT_EQ(placed.size(), 12u);
    // The rightmost edge is collected over all placements, so the check does not depend on which
    // window ends up in the last column.
    int right = 0;
    for (const P& p : placed) {
        EXPECT_FALSE(p.rect.Empty()) << p.kind;
        right = std::max(right, p.rect.Right);
    }
    EXPECT_EQ(right, 900);
    EXPECT_EQ(placed.back().rect.Bottom, 600);
}

TEST(TileLayout, NothingShownPlacesNothing) { EXPECT_TRUE(TileWindows(Shown({}), 600, 500).empty()); }

}  // namespace
}  // namespace orv
