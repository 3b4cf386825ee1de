// The stacking repair made before the debugger windows are created, and the
// renumbering when a window comes to the top.
#include <gtest/gtest.h>

#include <algorithm>

#include "views/frame/window_stacking.h"

namespace orv {
namespace {

LayoutTable WithPositions(const std::array<int, kWindowKindCount>& positions) {
    LayoutTable t{};
    for (int k = 0; k < kWindowKindCount; ++k) {
        t[k].StackingPosition = static_cast<uint8_t>(positions[k]);
        t[k].Left = 10 * k;
        t[k].Right = 10 * k + 100;
        t[k].Bottom = 50;
    }
    return t;
}

// Every kind but Inspect holds exactly one place.
void ExpectEveryKindPlacedOnce(const PlaceTable& places, const LayoutTable& t) {
    for (int k = 0; k < kWindowKindCount; ++k) {
        const auto n = std::count(places.begin(), places.end(), k);
        EXPECT_EQ(n, k == kWindowInspect ? 0 : 1) << "kind " << k;
    }
    for (int q = 0; q < kTopStackingPosition; ++q) EXPECT_EQ(t[places[q]].StackingPosition, q + 1);
}

TEST(WindowStacking, SavedOrderIsKeptAndTheInspectRecordTakesNoPlace) {
    //                          W  M  R  S  L  B  Br Me H  I  IO C  Co Co1
    LayoutTable t = WithPositions({13, 1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 10, 11, 12});
    const PlaceTable places = RepairStacking(t);
    const PlaceTable expected = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 0};
    EXPECT_EQ(places, expected);
    ExpectEveryKindPlacedOnce(places, t);
    EXPECT_EQ(t[kWindowMemory].Left, 10);   // records untouched
}

TEST(WindowStacking, DuplicatesMoveToTheFirstFreePlaceAndHoldIt) {
    // Memory and Register both at 1, Stack at 20 (above 13).
    LayoutTable t = WithPositions({13, 1, 1, 20, 4, 5, 6, 7, 8, 0, 9, 10, 11, 12});
    const PlaceTable places = RepairStacking(t);
    EXPECT_EQ(places[0], kWindowMemory);
    EXPECT_EQ(places[1], kWindowRegister);   // the first free place
    EXPECT_EQ(t[kWindowRegister].StackingPosition, 2);
    // 20 became 13, which Watch holds already: Stack takes the first free place.
    EXPECT_EQ(t[kWindowStack].StackingPosition, 3);
    ExpectEveryKindPlacedOnce(places, t);
}

TEST(WindowStacking, AWindowWithoutAPlaceCopiesTheWatchRecord) {
    LayoutTable t = WithPositions({5, 1, 2, 3, 4, 0, 6, 7, 8, 0, 9, 10, 11, 12});
    t[kWindowWatch].Background = 0x123456;
    RepairStacking(t);
    // The copy takes Watch's look and rectangle; Watch keeps its place.
    EXPECT_EQ(t[kWindowBacktrace].Background, 0x123456u);
    EXPECT_EQ(t[kWindowBacktrace].Left, t[kWindowWatch].Left);
    EXPECT_EQ(t[kWindowWatch].StackingPosition, 5);
    // The copy's place 5 is taken: it goes to the first free place (6), and
    // the windows after it move up one each.
    EXPECT_EQ(t[kWindowBacktrace].StackingPosition, 6);
    EXPECT_EQ(t[kWindowBreak].StackingPosition, 7);
    EXPECT_EQ(t[kWindowCode1].StackingPosition, 13);
}

TEST(WindowStacking, AFreshFileStillGivesEveryKindButInspectAWindow) {
    LayoutTable t{};
    ASSERT_TRUE(NoSavedLayouts(t));
    const PlaceTable places = RepairStacking(t);
    ExpectEveryKindPlacedOnce(places, t);
    // In kind order, each with the default look, waiting to be placed.
    EXPECT_EQ(places[0], kWindowWatch);
    EXPECT_EQ(places[12], kWindowCode1);
    EXPECT_EQ(t[kWindowCommand].Background, DefaultLayoutRecord().Background);
    EXPECT_NE(t[kWindowCommand].Background, t[kWindowCommand].Text);
    EXPECT_EQ(t[kWindowCommand].ShowState, kShowMoveToRecord);
    EXPECT_EQ(t[kWindowInspect], LayoutRecord{});
}

TEST(WindowStacking, TheSecondCodeWindowNeverSavedGetsTheLastPlace) {
    LayoutTable t = WithPositions({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 12, 0});
    t[kWindowCode1] = LayoutRecord{};
    const PlaceTable places = RepairStacking(t);
    EXPECT_EQ(places[12], kWindowCode1);
    EXPECT_EQ(t[kWindowCode1].Background, DefaultLayoutRecord().Background);
}

TEST(WindowStacking, RaisingMovesTheWindowsAboveDownOne) {
    LayoutTable t = WithPositions({13, 1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 10, 11, 12});
    RaiseInStacking(t, kWindowRegister);
    EXPECT_EQ(t[kWindowRegister].StackingPosition, 13);
    EXPECT_EQ(t[kWindowMemory].StackingPosition, 1);
    EXPECT_EQ(t[kWindowStack].StackingPosition, 2);
    EXPECT_EQ(t[kWindowWatch].StackingPosition, 12);
    EXPECT_EQ(t[kWindowInspect].StackingPosition, 0);
    LayoutTable before = t;
    RaiseInStacking(t, kWindowInspect);
    EXPECT_EQ(t, before);
}

}  // namespace
}  // namespace orv
