// Where Inspect windows open and how a range resizes them: the size from
// the rows and the client width, moved left and up into the client but
// never past its origin.
#include <gtest/gtest.h>

#include "views/inspect/inspect_placement.h"

namespace orv::views {
namespace {

TEST(InspectPlacement, OpensBelowThePointInsideTheClient) {
    InspectMetrics m;   // 8 x 16 cells, 800 x 600 client
    // 100 / 8 * 2/3 + 1 = 67 columns; 2 borders, 20 rows, the caption.
    EXPECT_EQ(PlaceInspectWindow(m, 20, 10, 30), (WindowRect{10, 30, 10 + 2 + 67 * 8, 30 + 2 + 20 * 16 + 20}));
    // Too far right and down: moved back in, never above or left of 0.
    EXPECT_EQ(PlaceInspectWindow(m, 20, 500, 500), (WindowRect{800 - 538, 600 - 342, 800, 600}));
    m.clientWidth = 2000;   // at most 80 columns
    m.clientHeight = 200;
    EXPECT_EQ(PlaceInspectWindow(m, 20, 0, 100), (WindowRect{0, 0, 2 + 80 * 8, 342}));
}

TEST(InspectPlacement, ARangeChangesTheHeightByTheRows) {
    InspectMetrics m;
    const WindowRect r{10, 30, 548, 372};
    EXPECT_EQ(ResizeInspectWindow(m, r, 20, 10), (WindowRect{10, 30, 548, 212}));
    EXPECT_EQ(ResizeInspectWindow(m, {10, 500, 548, 600}, 5, 10), (WindowRect{10, 420, 548, 600}));
}

}  // namespace
}  // namespace orv::views
