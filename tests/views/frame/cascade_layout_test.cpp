// The debugger's Cascade: readable sizes, one title bar from window to
// window, the front window inside the area.
#include <gtest/gtest.h>

#include "views/frame/cascade_layout.h"

namespace orv {
namespace {

using P = TilePlacement;

TEST(CascadeLayout, WindowsStepByATitleBarAndTheFrontOneEndsInTheArea) {
    const auto placed = CascadeWindows({3, 2, 1, 0, 11, 12}, 990, 590, 22);
    const std::vector<P> expected = {
        {3, {0, 0, 880, 480}},     {2, {22, 22, 902, 502}},   {1, {44, 44, 924, 524}},
        {0, {66, 66, 946, 546}},   {11, {88, 88, 968, 568}},  {12, {110, 110, 990, 590}},
    };
    EXPECT_EQ(placed, expected);
}

TEST(CascadeLayout, NoWindowGetsLessThanHalfTheArea) {
    struct Case {
        int count, width, height, step;
        int perRun;   // windows before the cascade starts again at the corner
    };
    // Every kind in the demo's client fits one run; a small client needs two.
    const Case cases[] = {{13, 990, 590, 22, 13}, {13, 400, 300, 22, 7}, {1, 400, 300, 22, 1}, {3, 50, 40, 30, 1}};
    for (const Case& c : cases) {
        std::vector<int> kinds;
        for (int k = 0; k < c.count; ++k) kinds.push_back(k);
        const auto placed = CascadeWindows(kinds, c.width, c.height, c.step);
        ASSERT_EQ(placed.size(), kinds.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const WindowRect& r = placed[i].rect;
            EXPECT_GE(r.Width(), c.width / 2) << c.width << " " << i;
            EXPECT_GE(r.Height(), c.height / 2) << c.height << " " << i;
            EXPECT_LE(r.Right, c.width) << i;
            EXPECT_LE(r.Bottom, c.height) << i;
            const int offset = static_cast<int>(i) % c.perRun * c.step;
            EXPECT_EQ(r.Left, offset) << c.height << " " << i;
            EXPECT_EQ(r.Top, offset) << c.height << " " << i;
        }
    }
    EXPECT_TRUE(CascadeWindows({}, 990, 590, 22).empty());
}

}  // namespace
}  // namespace orv
