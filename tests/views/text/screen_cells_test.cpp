// Colours of the cell attributes, runs that never split a two-byte
// character, and breakpoint rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/text/screen_cells.h"

namespace orv::views {
namespace {

constexpr uint32_t kBack = 0xFFFFFF;
constexpr uint32_t kText = 0x000000;
constexpr uint32_t kAlt = 0x0000FF;

TEST(ScreenCells, ColoursOfTheAttributes) {
    EXPECT_EQ(ColoursOf(3, kBack, kText, kAlt), (CellColours{kBack, kAlt, false}));
    EXPECT_EQ(ColoursOf(32, kBack, kText, kAlt), (CellColours{kAlt, kBack, false}));
    EXPECT_EQ(ColoursOf(48, kBack, kText, kAlt), (CellColours{kAlt, kBack, false}));
    EXPECT_EQ(ColoursOf(96, 0x102030, 0xF0E0D0, kAlt), (CellColours{0xEFDFCF, 0x0F1F2F, false}));
    EXPECT_EQ(ColoursOf(112, kBack, kText, kAlt), (CellColours{kText, kBack, false}));
    EXPECT_EQ(ColoursOf(7, kBack, kText, kAlt), (CellColours{kBack, kText, true}));
    EXPECT_EQ(ColoursOf(15, kBack, kText, kAlt), (CellColours{kBack, kText, true}));
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(ScreenCells, RunsFollowTheAttributesButKeepTwoByteCharactersWhole) {
    // "ab" + a two-byte character (0x83 0x41) + "c": the attribute changes
    // between the character's two bytes.
    const std::vector<uint8_t> text = Bytes("ab\x83\x41" "c");
    const std::vector<uint8_t> attrs = {7, 7, 7, 96, 96};
    const std::vector<CellRun> runs = SplitRuns(text, attrs, 0, 5);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (CellRun{0, 4, 7}));
    EXPECT_EQ(runs[1], (CellRun{4, 5, 96}));
    // A start on the character's second byte goes back to the row's start;
    // an end inside it takes the second byte along.
    EXPECT_EQ(SplitRuns(text, attrs, 3, 5).front().first, 0);
    EXPECT_EQ(SplitRuns(text, attrs, 0, 3).back().end, 4);
}

TEST(ScreenCells, ABreakpointRowIsMarkedInItsSixthCell) {
    std::vector<uint8_t> attrs(10, 7);
    EXPECT_FALSE(IsBreakpointRow(attrs));
    attrs[5] = 15;
    EXPECT_TRUE(IsBreakpointRow(attrs));
    EXPECT_FALSE(IsBreakpointRow(std::vector<uint8_t>(5, 15)));
}

}  // namespace
}  // namespace orv::views
