// The watch list over the gcc-built program: W and Y with their messages,
// the watch lines, and the Watch and Local trees as their windows show
// them, opened lines kept across rebuilds.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/session_state.h"
#include "program/load_test_support.h"
#include "program/symbols/symbol_lookup.h"
#include "program/watch/line_tree.h"
#include "program/watch/watch_list.h"
#include "target/memory/memory_map.h"
#include "target/memory/memory_state.h"
#include "target/registers/register_table.h"
#include "views/watch/line_tree_view.h"

namespace orv {
namespace {

using namespace testing_support;

class WatchTest : public GccProgramTest {
protected:
    void SetUp() override {
        GccProgramTest::SetUp();
        S().interp.Radix = 10;
    }
    std::string W(const std::string& args) { return Run("W " + args, 0xD6, 1); }
    std::string Y(const std::string& args) { return Run("Y " + args, 0xD7, 1); }

    // A tree as its window shows it, built inside the engine.
    std::vector<std::string> Lines(LineTreeView& view) {
        std::vector<std::string> lines;
        EXPECT_TRUE(host_.runInEngine([&] {
            view.Refresh();
            for (int i = 0; i < view.LineCount(); ++i) lines.push_back(view.Line(i));
        }));
        return lines;
    }
    static std::string Join(const std::vector<std::string>& lines) {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
    LineTreeView watch_{LineTreeKind::Watch};
    LineTreeView local_{LineTreeKind::Local};
};

TEST_F(WatchTest, WAndYArgumentsAndMessages) {
    const struct {
        const char* command;  // "W ..." or "Y ..."
        int message;          // -1: none
    } rows[] = {
        {"W ?g_int", -1},
        {"W ?g_int", msg::kWatchGivenTwice},
        {"W ?  g_int ", msg::kWatchGivenTwice},
        {"W ?1+2", msg::kBadData},          // no variable in it
        {"W ?nothere", msg::kBadData},
        {"W ?", msg::kBadData},
        {"W g_array,,8", -1},               // a memory line as D reads it
        {"W g_array,,8", msg::kWatchGivenTwice},
        {"W g_array,,99", msg::kBadAddress},
        {"W ?g_record", -1},
        {"Y x", msg::kNoSuchSetting},
        {"Y 9", msg::kNoSuchSetting},       // no such watch
    };
    for (const auto& r : rows) {
        const std::string args = std::string(r.command).substr(2);
        const std::string out = r.command[0] == 'W' ? W(args) : Y(args);
        if (r.message < 0)
            EXPECT_EQ(out, "") << r.command;
        else
            EXPECT_EQ(out, MessageString(r.message)) << r.command;
    }
    EXPECT_EQ(Watch().WatchCount, 3) << Join(Lines(watch_));

    // Y renumbers: the record watch becomes number 2.
    Y("2");
    std::vector<std::string> lines = Lines(watch_);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " 1| (int )g_int = 123456 (0x1E240)");
    EXPECT_EQ(lines[1].rfind(" 2|+(struct record )g_record = @", 0), 0u) << lines[1];

    // Sixteen at most.
    for (int i = 2; i < kWatchMax; ++i) EXPECT_EQ(W("?g_array[" + std::to_string(i) + "]"), "");
    EXPECT_EQ(W("?g_char"), MessageString(msg::kCannotSetWatch));
    Y("*");
    EXPECT_EQ(Watch().WatchCount, 0);
    EXPECT_TRUE(Lines(watch_).empty());

    // While the target runs, neither command works and the tree says why.
    W("?g_int");
    S().run.RunState |= kRunRunning;
    EXPECT_EQ(W("?g_char"), MessageString(msg::kNotWhileTargetRuns));
    EXPECT_EQ(Y("*"), MessageString(msg::kNotWhileTargetRuns));
    lines = Lines(watch_);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(MessageString(msg::kNotWhileTargetRuns).find(lines[0]), std::string::npos);
    S().run.RunState &= ~kRunRunning;
}

// The code window's Ctrl+F7 and the window side's add reach the list
// through the session's service; they report refusals themselves.
TEST_F(WatchTest, TheCodeWindowAndTheWindowSideAddThroughTheService) {
    int added = -1, twice = -1, unknown = -1;
    EXPECT_TRUE(host_.runInEngine([&] {
        added = S().watchList.add("g_int");
        twice = S().watchList.add(" g_int ");
        unknown = S().watchList.add("nothere");
    }));
    EXPECT_EQ(added, 0);
    EXPECT_EQ(twice, 1);
    EXPECT_EQ(unknown, 1);
    EXPECT_EQ(Join(Lines(watch_)), " 1| (int )g_int = 123456 (0x1E240)\n");
}

// Memory outside the map has no value: the watch is taken (the memory may
// be there at the next stop), and its row gives the map error where the
// value would stand, not the all-ones the map check reads.
TEST_F(WatchTest, ARowOnMemoryOutsideTheMapShowsTheMapError) {
    Memory().MapWordCount = 0;
    ASSERT_TRUE(AppendMapRange(0, 0xFFFFF));
    EXPECT_EQ(W("?*(int*)0x10000000"), "");
    EXPECT_EQ(W("?*(struct record*)0x10000000"), "");
    EXPECT_EQ(W("?g_int"), "");
    const std::string mapError(SkipLeadingBreak(MessageString(msg::kBusAddressMapError)));
    const std::vector<std::string> lines = Lines(watch_);
    ASSERT_EQ(lines.size(), 3u) << Join(lines);
    EXPECT_EQ(lines[0], " 1| (int )*(int*)0x10000000 = " + mapError);
    EXPECT_EQ(lines[1], " 2| (struct record )*(struct record*)0x10000000 = " + mapError);
    EXPECT_EQ(lines[2], " 3| (int )g_int = 123456 (0x1E240)");
}

TEST_F(WatchTest, WatchAndLocalLineTexts) {
    W("?g_int");
    W("?g_array");
    W("g_int,,16");
    W("?g_record_ptr");
    const std::vector<std::string> lines = Lines(watch_);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], " 1| (int )g_int = 123456 (0x1E240)");
    EXPECT_EQ(lines[1], " 2|+(int [5])g_array = @00012030 {1,2,3,4,5}");
    EXPECT_EQ(lines[2].rfind(" 3| 00012004  40 E2 01 00 EF BE AD DE  00 00 00 00 88 77 66 55  ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[2].substr(lines[2].size() - 6), " g_int");
    EXPECT_EQ(lines[3], " 4|+(struct record *)g_record_ptr = *00012060");
    // The record keeps each line's expression for the Inspect window.
    EXPECT_EQ(watch_.LineExpression(1), "g_array");
    EXPECT_EQ(watch_.LineExpression(2), "");

    // The locals of scale, read at its frame over cleared memory; the
    // pointer can be opened.
    uint32_t scale = 0;
    SymbolValueStripped("scale", scale);
    ASSERT_NE(scale, 0u);
    ProgramCounter() = scale + 8;
    int16_t top = 0, row = 0;
    EXPECT_EQ(Join(Lines(local_)), " +r = *00000000\n  factor = 0 (0x0)\n  result = -1 (0xFFFFFFFF)\n");
    Watch().ShowLocation = true;
    EXPECT_EQ(Join(Lines(local_)),
              " +[FP+0000] r = *00000000\n  [FP+0004] factor = 0 (0x0)\n  [FP-000c] result = -1 (0xFFFFFFFF)\n");
    EXPECT_EQ(local_.LineExpression(2), "result");
    (void)top;
    (void)row;
}

TEST_F(WatchTest, OpenLinesStayOpenWhenLinesAreAddedBeforeThem) {
    W("?g_array");
    W("?g_record");
    Lines(watch_);
    ASSERT_TRUE(watch_.Toggle(1));
    std::vector<std::string> lines = Lines(watch_);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1].substr(0, 4), " 2|-");
    EXPECT_EQ(lines[2], "      tag = 'r'    114 (0x72)");
    EXPECT_EQ(lines[5], "     +bits = @00012068 {c_low=5,c_high=17,s_low=9,s_mid=300,i_sign=-3,i_wide=703710}");
    EXPECT_EQ(watch_.LineExpression(5), "g_record.bits");

    // Opening the array above pushes the record down five lines; it stays
    // open, and so does its member opened in between.
    ASSERT_TRUE(watch_.Toggle(5));
    ASSERT_TRUE(watch_.Toggle(0));
    lines = Lines(watch_);
    ASSERT_EQ(lines.size(), 20u) << Join(lines);
    EXPECT_EQ(lines[1], "      [0] = 1 (0x1)");
    EXPECT_EQ(watch_.LineExpression(5), "g_array[4]");
    EXPECT_EQ(lines[6].substr(0, 4), " 2|-");
    EXPECT_EQ(lines[10], "     -bits = @00012068 {c_low=5,c_high=17,s_low=9,s_mid=300,i_sign=-3,i_wide=703710}");
    EXPECT_EQ(lines[11], "        c_low = '\\x05'   5 (0x5)");
    EXPECT_EQ(watch_.LineExpression(11), "g_record.bits.c_low");

    // Closing the array again brings everything back up, still open.
    ASSERT_TRUE(watch_.Toggle(0));
    lines = Lines(watch_);
    ASSERT_EQ(lines.size(), 15u) << Join(lines);
    EXPECT_EQ(lines[0].substr(0, 4), " 1|+");
    EXPECT_EQ(lines[1].substr(0, 4), " 2|-");
    EXPECT_EQ(lines[5].substr(0, 6), "     -");
    // A line that cannot be opened refuses the toggle.
    EXPECT_FALSE(watch_.Toggle(2));
}

TEST_F(WatchTest, TreeStopsAt159Lines) {
    const char* views[] = {"g_record", "(g_record)", "((g_record))", "*g_record_ptr",
                           "*&g_record", "(*g_record_ptr)", "g_record_ptr[0]", "(*&g_record)"};
    for (const char* v : views) ASSERT_EQ(W(std::string("?") + v), "") << v;
    Lines(watch_);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(watch_.Toggle(i));
    std::vector<std::string> lines = Lines(watch_);
    ASSERT_EQ(lines.size(), 64u);
    // Open every "bits" and "bytes" member: 8 x 20 lines would be 160.
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<size_t>(i)].find("+bits") != std::string::npos ||
            lines[static_cast<size_t>(i)].find("+bytes") != std::string::npos) {
            ASSERT_TRUE(watch_.Toggle(i));
        }
    lines = Lines(watch_);
    EXPECT_EQ(lines.size(), static_cast<size_t>(kTreeBuildLimit));
    // The last position never gets a line.
    EXPECT_TRUE(Watch().WatchTree.Text[kTreeLines - 1].empty());
    EXPECT_TRUE(Watch().WatchTree.Records[kTreeLines - 1].Expression.empty());
}

TEST_F(WatchTest, LocalViewKeepsTheLastFiveFunctionsMostRecentFirst) {
    const char* functions[] = {"sum_array", "scale", "main", "bump_counter", "clamp", "_start"};
    std::vector<int32_t> blocks;
    for (int i = 0; i < 6; ++i) {
        uint32_t address = 0;
        SymbolValueStripped(functions[i], address);
        ASSERT_NE(address, 0u) << functions[i];
        ProgramCounter() = address + 8;
        int16_t top = 0, row = 0;
        ASSERT_TRUE(host_.runInEngine([&] { LocalTreeBuild(top, row); }));
        blocks.push_back(Watch().LastBlock);
        // The window scrolled in each: its top line and cursor row are kept.
        top = static_cast<int16_t>(i + 1);
        row = static_cast<int16_t>(i + 10);
        if (i < 5) {
            uint32_t next = 0;
            SymbolValueStripped(functions[i + 1], next);
            ProgramCounter() = next + 8;
            ASSERT_TRUE(host_.runInEngine([&] { LocalTreeBuild(top, row); }));
            EXPECT_EQ(top, 0);
        }
    }
    const WatchState& w = Watch();
    ASSERT_EQ(w.LocalViewCount, kLocalViewEntries);
    // sum_array, the oldest, was dropped.
    for (int i = 0; i < kLocalViewEntries; ++i) {
        EXPECT_EQ(w.LocalViews[static_cast<size_t>(i)].BlockKey, blocks[static_cast<size_t>(4 - i)]) << i;
        EXPECT_EQ(w.LocalViews[static_cast<size_t>(i)].TopItem, 5 - i);
    }
    // Back in scale: its top line and cursor row return.
    uint32_t scale = 0;
    SymbolValueStripped("scale", scale);
    ProgramCounter() = scale + 8;
    int16_t top = 0, row = 0;
    ASSERT_TRUE(host_.runInEngine([&] { LocalTreeBuild(top, row); }));
    EXPECT_EQ(top, 2);
    EXPECT_EQ(row, 11);
}

}  // namespace
}  // namespace orv
