// The frame's start from its record, and what its record keeps.
#include <gtest/gtest.h>

#include "views/frame/frame_placement.h"

namespace orv {
namespace {

LayoutRecord Rect(int l, int t, int r, int b, uint8_t show = kShowNormal) {
    LayoutRecord rec;
    rec.Left = l;
    rec.Top = t;
    rec.Right = r;
    rec.Bottom = b;
    rec.ShowState = show;
    return rec;
}

TEST(PlaceFrame, ClampsToTheScreenAndKeepsTheDefaultWithoutARectangle) {
    struct Case {
        LayoutRecord record;
        int x, y, width, height;
    };
    // Screen 1280 x 1024, captions 20 high: m = 40.
    const Case cases[] = {
        {Rect(100, 80, 900, 680), 100, 80, 800, 600},
        // Caption out of reach: back to 0.
        {Rect(-900, 80, 30, 680), 0, 80, 930, 600},
        {Rect(1250, 80, 1900, 680), 0, 80, 650, 600},
        {Rect(100, -5, 900, 600), 100, 0, 800, 605},
        {Rect(100, 990, 900, 1500), 100, 0, 800, 510},
        // Larger than the screen: cut.
        {Rect(0, 0, 3000, 2000), 0, 0, 1280, 1024},
        // A fresh record: the default placement.
        {Rect(0, 0, 0, 0), 0, 50, 1000, 700},
    };
    for (const Case& c : cases) {
        const FramePlacement p = PlaceFrame(c.record, 1280, 1024, 20);
        EXPECT_EQ(p.x, c.x) << c.record.Left;
        EXPECT_EQ(p.y, c.y) << c.record.Top;
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
    }
}

TEST(FrameRecord, MaximisedKeepsTheNormalEdgesAndStartsFromThem) {
    LayoutRecord r = Rect(10, 20, 810, 620);
    StoreFrameRecord(r, FrameState::Maximised, 0, 0, 0, 0);
    EXPECT_EQ(r.ShowState, kShowMaximised);
    EXPECT_EQ(static_cast<int32_t>(r.Background), 10);
    EXPECT_EQ(static_cast<int32_t>(r.Text), 810);
    // A second maximised store keeps the edges it has.
    r.Left = 0;
    StoreFrameRecord(r, FrameState::Maximised, 0, 0, 0, 0);
    EXPECT_EQ(static_cast<int32_t>(r.Background), 10);
    const FramePlacement p = PlaceFrame(r, 1280, 1024, 20);
    EXPECT_EQ(p.showState, kShowMaximised);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.width, 800);
    StoreFrameRecord(r, FrameState::Minimised, 0, 0, 0, 0);
    EXPECT_EQ(r.ShowState, kShowMinimised);
    StoreFrameRecord(r, FrameState::Normal, 5, 6, 105, 206);
    EXPECT_EQ(r.Left, 5);
    EXPECT_EQ(r.Top, 6);
    EXPECT_EQ(r.ShowState, kShowNormal);
    EXPECT_EQ(r.Right, 105);
}

}  // namespace
}  // namespace orv
