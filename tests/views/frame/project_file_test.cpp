// The project file as bytes: sections, key lines and the value syntax.
#include <gtest/gtest.h>

#include "engine/session.h"
#include "target/trace/trace_state.h"
#include "views/frame/layout_values.h"
#include "views/frame/project_file.h"
#include "views/frame/project_keys.h"

namespace orv {
namespace {

// The result is the count of numbers read, or a negative code: -1 for text that is no number or a
// malformed list, -2 for a list that runs past nine. On success the cursor moves behind what was
// read, so the next value of a line can be parsed from there.
TEST(ParseLayoutValues, NumbersListsAndTheirFailures) {
    struct Case {
        const char* text;
        int result;
        std::vector<int32_t> values;
        const char* rest;
    };
    // One leading comma belongs to the value: ",[1,-2,3]rest" skips it, reads three numbers and
    // leaves the cursor on "rest". A comma behind the value stays for the next call, as in "12,x".
    const Case cases[] = {
        {"12,x", 1, {12}, ",x"},
        {",-7", 1, {-7}, ""},
        {",[1,-2,3]rest", 3, {1, -2, 3}, "rest"},
        {"[1,2,3,4,5,6,7,8,9]", 9, {1, 2, 3, 4, 5, 6, 7, 8, 9}, ""},
        // The tenth number without the closing bracket ends the read.
        {"[1,2,3,4,5,6,7,8,9,10]", -2, {}, nullptr},
        {"[1,,2]", -1, {}, nullptr},
        {"[]", -1, {}, nullptr},
        {"[1;2]", -1, {}, nullptr},
        {"x", -1, {}, nullptr},
        {"- 5", -1, {}, nullptr},
        {"", -1, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* p = c.text;
        LayoutValues v{};
        ASSERT_EQ(ParseLayoutValues(p, v), c.result);
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(v[i], c.values[i]);
        // The failing cases have no rest: where the cursor stands after a failure is not part of
        // what is checked.
        if (c.rest) {
            EXPECT_STREQ(p, c.rest);
        }
    }
}

// Digits are taken for as long as they fit the radix, in either case: "1aFz" in radix 16 gives
// 0x1AF and stops at "z". A second call there finds no digit, returns 0 and reports it through the
// error flag, since 0 alone could be a real value.
TEST(ParseNumber, RadixLettersAndNoDigit) {
    const char* p = "1aFz";
    bool error = false;
    EXPECT_EQ(ParseNumber(p, 16, error), 0x1AFu);
    EXPECT_FALSE(error);
    EXPECT_STREQ(p, "z");
    EXPECT_EQ(ParseNumber(p, 10, error), 0u);
    EXPECT_TRUE(error);
}

// %USR1 is empty, %USR2 is absent, and the text of %PRJ has a line that merely begins like a
// section name. The two ^Z at the end check that a rewrite leaves one.
const char kFile[] =
    "%SYS\r\nWatch Window=[1,2,3,4],0,5,[0,0,0],0,[0,0,0,0,0,0,0,0,0],\r\n"
    "%USR1\r\n"
    "%BRK\r\nE main,1\r\n"
    "%OPT\r\n-XG\r\n"
    "%DIR\r\n@Current\r\n"
    "%PRJ\r\nfree text\r\n%PRJX is not a name\r\n"
    "%END\r\n\x1a\x1a";

// A section's text starts behind its name line and stops before the next line that is exactly a
// section name. "%PRJX is not a name" therefore stays inside %PRJ.
TEST(ProjectFile, SectionsRunToTheNearestExactNameLine) {
    const ProjectFile f(kFile);
    EXPECT_EQ(f.Bytes().back(), '\x1a');
    EXPECT_NE(f.Text().back(), '\x1a');
    EXPECT_EQ(f.SectionText(kSectionUsr1), "");
    EXPECT_EQ(f.SectionText(kSectionBrk), "E main,1\r\n");
    EXPECT_EQ(f.SectionText(kSectionPrj), "free text\r\n%PRJX is not a name\r\n");
    EXPECT_FALSE(f.Find(kSectionUsr2));
    // %END is found although nothing follows it; nextSectionFound keeps that case apart from a
    // section closed by a later name.
    const auto end = f.Find(kSectionEnd);
    ASSERT_TRUE(end);
    EXPECT_FALSE(end->nextSectionFound);
    // Names inside other lines are not sections.
    EXPECT_FALSE(ProjectFile("x%SYS\r\n").Find(kSectionSys));
}

TEST(ProjectFile, MissingSectionGoesBeforeTheFirstLaterOnePresent) {
    ProjectFile f(kFile);
    f.ReplaceSection(kSectionUsr2, "Memo Window=[0,0,1,1]\r\n");
    // Before %BRK, after %USR1: the next sections keep their own text.
    EXPECT_NE(f.Text().find("%USR1\r\n%USR2\r\nMemo Window=[0,0,1,1]\r\n%BRK\r\n"), std::string::npos);
    // The insertion moved everything from %BRK on, so the sections behind it must be found at
    // their new places.
    EXPECT_EQ(f.SectionText(kSectionBrk), "E main,1\r\n");
    f.ReplaceSection(kSectionPrj, "other\r\n");
    EXPECT_EQ(f.SectionText(kSectionUsr2), "Memo Window=[0,0,1,1]\r\n");
    EXPECT_EQ(f.SectionText(kSectionPrj), "other\r\n");
    // Two rewrites, one ^Z.
    const std::string bytes = f.Bytes();
    EXPECT_EQ(bytes.find('\x1a'), bytes.size() - 1);
}

// %SYS is the front of the file: when it exists, its replacement also removes the bytes ahead of
// its name line.
TEST(ProjectFile, SavingSysDropsWhatStandsBeforeIt) {
    ProjectFile f("junk\r\n%SYS\r\nold\r\n%END\r\n\x1a");
    f.ReplaceSection(kSectionSys, "new\r\n");
    EXPECT_EQ(f.Bytes(), "%SYS\r\nnew\r\n%END\r\n\x1a");
    // Without %SYS the text before the insertion point stays.
    ProjectFile g("junk\r\n%END\r\n");
    g.ReplaceSection(kSectionSys, "new\r\n");
    EXPECT_EQ(g.Bytes(), "junk\r\n%SYS\r\nnew\r\n%END\r\n\x1a");
}

// Replacing with an empty text still writes the name line, which is how %END gets into a file
// without one.
TEST(ProjectFile, WithoutAnyLaterSectionTheSectionIsAppended) {
    ProjectFile f("%SYS\r\nx\r\n");
    f.ReplaceSection(kSectionBrk, "E main,1\r\n");
    f.ReplaceSection(kSectionEnd, "");
    EXPECT_EQ(f.Bytes(), "%SYS\r\nx\r\n%BRK\r\nE main,1\r\n%END\r\n\x1a");
    // A last line without its end is ended before the name.
    ProjectFile g("%SYS\r\nx");
    g.ReplaceSection(kSectionEnd, "");
    EXPECT_EQ(g.Bytes(), "%SYS\r\nx\r\n%END\r\n\x1a");
}

// The tests fill a ProjectState of their own, not the session's. The trace options are the
// exception: they are reached through Trace() and belong to the session.
class ProjectKeys : public ::testing::Test {
protected:
    SessionScope session_;   // the key names come from the string table
    ProjectState state_;
};

// The match returns the key's number, or -1. Layout keys use their window kind as number, so 12 is
// also the index into Layouts; status keys lie above them and are refused unless the flag is set.
// Case counts.
TEST_F(ProjectKeys, KeysMatchByPrefixAndStatusKeysOnlyWhenAsked) {
    EXPECT_EQ(MatchProjectKey("Code Window=[...]", false), 12);
    EXPECT_EQ(MatchProjectKey("Code1 Window=[...]", false), 13);
    EXPECT_EQ(MatchProjectKey("Client Window", false), 15);
    EXPECT_EQ(MatchProjectKey("Tool Bar=1", false), -1);
    EXPECT_EQ(MatchProjectKey("Tool Bar=1", true), 25);
    EXPECT_EQ(MatchProjectKey("OptWin Status=[0]", true), 28);
    EXPECT_EQ(MatchProjectKey("watch window", true), -1);
}

// The line's order differs from the record's: rectangle, show state, stacking position, the three
// colours, MoveSize, font, face. Colours are written in decimal, so 0x808080 becomes 8421504. The
// face's two-byte characters must pass through byte for byte.
TEST_F(ProjectKeys, LayoutLineRoundTrip) {
    LayoutRecord r;
    r.Left = -10;
    r.Top = 20;
    r.Right = 300;
    r.Bottom = 400;
    r.ShowState = 2;
    r.StackingPosition = 13;
    r.MoveSize = 1;
    r.Background = 0xFFFFFF;
    r.Text = 0x0000FF;
    r.AltText = 0x808080;
    r.Font = {-12, 0, 400, 1, 3, 2, 1, 49, 128};
    r.SetFace("\x82\x6c\x82\x72 Gothic");
    const std::string line = LayoutLine(12, r);
    EXPECT_EQ(line,
              "Code Window=[-10,20,300,400],2,13,[16777215,255,8421504],1,[-12,0,400,1,3,2,1,49,128],"
              "\x82\x6c\x82\x72 Gothic\r\n");
    // ProjectKeyLine expects the text from "=" on, so the key name is cut off first.
    ProjectKeyLine(state_, 12, std::string_view(line).substr(ProjectKeyName(12).size()));
    EXPECT_EQ(state_.Layouts[12], r);
}

// Values are stored one by one from the left. The "x" stands where the stacking position belongs:
// the rectangle and show state before it are already taken, while the position keeps its 9 and the
// colours are not reached.
TEST_F(ProjectKeys, ABadValueLeavesTheRestOfTheLineUnread) {
    LayoutRecord& r = state_.Layouts[0];
    r.StackingPosition = 9;
    ProjectKeyLine(state_, 0, "=[1,2,3,4],1,x,[5,6,7]");
    EXPECT_EQ(r.Left, 1);
    EXPECT_EQ(r.ShowState, 1);
    EXPECT_EQ(r.StackingPosition, 9);
    EXPECT_EQ(r.Background, 0u);
    // A face name of 40 bytes keeps 31, never half a two-byte character.
    ProjectKeyLine(state_, 1, "=[0,0,0,0],0,0,[0,0,0],0,[0,0,0,0,0,0,0,0,0]," + std::string(40, 'F') + "\r\n");
    EXPECT_EQ(state_.Layouts[1].Face(), std::string(31, 'F'));
    // 30 letters and one two-byte character make 32 bytes. Cutting at 31 would leave a lone lead
    // byte, so the whole character goes.
    ProjectKeyLine(state_, 1, "=[0,0,0,0],0,0,[0,0,0],0,[0,0,0,0,0,0,0,0,0]," + std::string(30, 'F') + "\x82\x6c");
    EXPECT_EQ(state_.Layouts[1].Face(), std::string(30, 'F'));
}

// Only kind 8 is blocked by the flag; the same text for kind 7 is still read.
TEST_F(ProjectKeys, HistoryLinesAreIgnoredWhileTraceIsUnavailable) {
    Trace().HistoryOptions = kHistoryTraceUnavailable;
    ProjectKeyLine(state_, 8, "=[1,2,3,4]");
    EXPECT_EQ(state_.Layouts[8].Right, 0);
    ProjectKeyLine(state_, 7, "=[1,2,3,4]");
    EXPECT_EQ(state_.Layouts[7].Right, 3);
}

TEST_F(ProjectKeys, StatusKeysWriteAndRead) {
    state_.ToolBarTable = {};
    // The table is ended by kToolBarEnd, so the unused slots must hold it for the writer to stop
    // after 411.
    state_.ToolBarTable.fill(kToolBarEnd);
    state_.ToolBarTable[0] = 406;
    state_.ToolBarTable[1] = kToolBarSeparator;
    state_.ToolBarTable[2] = 411;
    state_.ResizeToggle = 1;
    state_.RegisterViewOptions = 3;
    state_.IOTreePaneWidth = 180;
    // The window bar is hidden: its vertical bit is not written.
    const std::string lines = StatusKeyLines(state_, {kBarToolShown | kBarToolVertical | kBarWindowVertical, true, 1});
    EXPECT_EQ(lines,
              "Tool Bar=3,406,-1,411\r\nStatus Bar=1\r\nReSize Status=[1,1]\r\n"
              "OptWin Status=[3,0,0,0,0,0,180]\r\n");
    // Reading into a fresh state shows that each value checked below came from the text.
    ProjectState back;
    ForEachLine(lines, [&](std::string_view line) {
        const int key = MatchProjectKey(line, true);
        ProjectKeyLine(back, key, line.substr(ProjectKeyName(key).size()));
        return true;
    });
    EXPECT_EQ(back.ControlBarBits, 3);
    EXPECT_EQ(back.ToolBarTable, state_.ToolBarTable);
    EXPECT_EQ(back.StatusBarShown, 1);
    EXPECT_EQ(back.HintModeSaved, 1);
    EXPECT_EQ(back.RegisterViewOptions, 3);
    EXPECT_EQ(back.IOTreePaneWidth, 180);
}

// The first number is the bar bits, the rest are ids. Slot 62 gets 400 + 62 = 462, the last slot
// stays reserved for the end mark, and the ids 463 to 469 are dropped.
TEST_F(ProjectKeys, ToolBarTableHoldsSixtyThreeIds) {
    std::string line = "=5";
    for (int i = 0; i < 70; ++i) line += "," + std::to_string(400 + i);
    ProjectKeyLine(state_, kKeyToolBar, line);
    EXPECT_EQ(state_.ToolBarTable[62], 462);
    EXPECT_EQ(state_.ToolBarTable[63], kToolBarEnd);
    // Bits alone: an empty tool bar.
    ProjectKeyLine(state_, kKeyToolBar, "=1");
    EXPECT_EQ(state_.ToolBarTable[0], kToolBarEnd);
}

}  // namespace
}  // namespace orv
