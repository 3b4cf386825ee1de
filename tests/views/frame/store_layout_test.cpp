// How a debugger window's record follows its moves and sizes, and how the
// frame's proportional re-layout scales the records.
#include <gtest/gtest.h>

#include "views/frame/rescale_layout.h"
#include "views/frame/store_layout.h"

namespace orv {
namespace {

// The defaults describe a window in normal state with MoveSize 0, so a test names the show state
// or move mark only where the case depends on it.
LayoutRecord Record(int l, int t, int r, int b, uint8_t show = kShowNormal, uint8_t moveSize = 0) {
    LayoutRecord rec;
    SetRect(rec, {l, t, r, b});
    rec.ShowState = show;
    rec.MoveSize = moveSize;
    return rec;
}

// The client is fixed at 800 x 600, which is where the 400 x 300 quarter in the expected
// rectangles comes from. Flags not set here, such as iconic and inspect, are switched on by the
// tests that need them.
ChildGeometry At(int l, int t, int r, int b, bool toggle = false) {
    ChildGeometry g;
    g.rect = {l, t, r, b};
    g.clientWidth = 800;
    g.clientHeight = 600;
    g.resizeToggle = toggle;
    return g;
}

TEST(StoreLayout, ARestoredWindowOutsideTheClientComesBackInItsTopLeftQuarter) {
    struct Case {
        WindowRect saved;
        WindowRect expected;
    };
    const Case cases[] = {
        {{900, 10, 1200, 300}, {0, 0, 400, 300}},    // right of the client
        {{10, -300, 200, 0}, {0, 0, 400, 300}},      // above it
        {{10, 10, 10, 300}, {0, 0, 400, 300}},       // empty
        {{700, 500, 1000, 900}, {700, 500, 1000, 900}},  // partly inside: kept
    };
    for (const Case& c : cases) {
        // The record says minimised while the geometry passed next is not iconic, so each case
        // plays a window that has just been restored.
        LayoutRecord r = Record(c.saved.Left, c.saved.Top, c.saved.Right, c.saved.Bottom, kShowMinimised);
        // The current rectangle, 0,0 to 50,50, matches no expected value, so a pass proves that
        // the result comes from the record. The last case also shows that a partly visible
        // rectangle is not clipped to 800 x 600.
        const auto move = StoreLayout(r, At(0, 0, 50, 50));
        ASSERT_TRUE(move.has_value());
        EXPECT_EQ(*move, c.expected);
        EXPECT_EQ(RectOf(r), c.expected);
        EXPECT_EQ(r.ShowState, kShowNormal);
    }
}

TEST(StoreLayout, MovesAndSizesByUserAndFrame) {
    // Off: the window's rectangle is stored.
    LayoutRecord r = Record(0, 0, 100, 100);
    // An empty result means that the window stays where it is and only the record changes.
    EXPECT_FALSE(StoreLayout(r, At(10, 20, 210, 120)).has_value());
    EXPECT_EQ(RectOf(r), (WindowRect{10, 20, 210, 120}));
    EXPECT_EQ(r.MoveSize, 0);

    // On: a size the frame made is not stored.
    r = Record(0, 0, 100, 100, kShowNormal, kMoveSizeManaged);
    StoreLayout(r, At(0, 0, 150, 150, true));
    EXPECT_EQ(RectOf(r), (WindowRect{0, 0, 100, 100}));
    EXPECT_EQ(r.MoveSize, kMoveSizeManaged);

    // On, the user moved it (the move turned 1 into 2): the stored size stays.
    r.MoveSize = kMoveSizeMoved;
    StoreLayout(r, At(30, 40, 230, 90, true));
    // The position comes from the window and the size from the record: 30 + 100 = 130 and 40 + 100
    // = 140, although the window itself is 200 x 50.
    EXPECT_EQ(RectOf(r), (WindowRect{30, 40, 130, 140}));

    // Minimised and maximised only mark the record.
    StoreLayout(r, [] { auto g = At(0, 0, 1, 1); g.iconic = true; return g; }());
    EXPECT_EQ(r.ShowState, kShowMinimised);
    // The 1 x 1 rectangle of the iconic window must not reach the record, or the place to restore
    // to would be lost.
    EXPECT_EQ(RectOf(r), (WindowRect{30, 40, 130, 140}));
}

// The record asks for a move and lies outside the client, yet the inspect flag yields no
// rectangle. The state still returns to normal, so the request does not stay pending.
TEST(StoreLayout, AnInspectWindowIsNeverMovedToARecord) {
    LayoutRecord r = Record(900, 900, 1000, 1000, kShowMoveToRecord);
    auto g = At(5, 5, 50, 50);
    g.inspect = true;
    EXPECT_FALSE(StoreLayout(r, g).has_value());
    EXPECT_EQ(r.ShowState, kShowNormal);
}

std::array<ChildShow, kWindowKindCount> AllNormal() {
    std::array<ChildShow, kWindowKindCount> c;
    c.fill(ChildShow::Normal);
    c[kWindowInspect] = ChildShow::Absent;
    return c;
}

TEST(RescaleLayout, RecordsScaleWithTheClient) {
    LayoutTable t{};
    SetRect(t[kLayoutClient], {0, 0, 400, 300});
    SetRect(t[kWindowWatch], {0, 0, 200, 150});
    SetRect(t[kWindowMemory], {0, 0, 200, 150});
    auto children = AllNormal();
    children[kWindowMemory] = ChildShow::Minimised;
    // The client record comes out 2 less than the size passed in each direction, 800 x 600 from
    // 802 x 602. Against the old 400 x 300 the factor is 2, so 200 x 150 becomes 400 x 300.
    const auto moved = RescaleLayouts(t, 802, 602, children, true);
    EXPECT_EQ(RectOf(t[kLayoutClient]), (WindowRect{0, 0, 800, 600}));
    EXPECT_EQ(RectOf(t[kWindowWatch]), (WindowRect{0, 0, 400, 300}));
    EXPECT_EQ(t[kWindowWatch].ShowState, kShowMoveToRecord);
    // A minimised window's record scales but the window is not moved.
    EXPECT_EQ(RectOf(t[kWindowMemory]), (WindowRect{0, 0, 400, 300}));
    EXPECT_EQ(std::count(moved.begin(), moved.end(), kWindowMemory), 0);
    EXPECT_EQ(std::count(moved.begin(), moved.end(), kWindowWatch), 1);
}

// A zero client record gives no ratio to scale by, so the first call only records 800 x 600. The
// second call goes to 400 x 300, a factor of one half, and 200 x 150 becomes 100 x 75.
TEST(RescaleLayout, AClientRecordWithoutASizeKeepsTheWindowsAsTheyAre) {
    LayoutTable t{};
    SetRect(t[kWindowWatch], {0, 0, 200, 150});
    const auto moved = RescaleLayouts(t, 802, 602, AllNormal(), true);
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(RectOf(t[kWindowWatch]), (WindowRect{0, 0, 200, 150}));
    EXPECT_EQ(RectOf(t[kLayoutClient]), (WindowRect{0, 0, 800, 600}));
    // The next resize scales from there.
    RescaleLayouts(t, 402, 302, AllNormal(), true);
    EXPECT_EQ(RectOf(t[kWindowWatch]), (WindowRect{0, 0, 100, 75}));
}

TEST(RescaleLayout, WithProportionalResizingOffOnlyTheClientRecordChanges) {
    LayoutTable t{};
    SetRect(t[kLayoutClient], {0, 0, 400, 300});
    SetRect(t[kWindowWatch], {0, 0, 200, 150});
    // With the last argument true the same sizes would double the Watch record.
    EXPECT_TRUE(RescaleLayouts(t, 802, 602, AllNormal(), false).empty());
    EXPECT_EQ(RectOf(t[kWindowWatch]), (WindowRect{0, 0, 200, 150}));
}

}  // namespace
}  // namespace orv
