// The console text screen: character output, the output ring, paging,
// dirty rectangles, and the console output switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/console/console_output.h"
#include "engine/console/screen.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/command_line_state.h"
#include "engine/interp/interp_state.h"
#include "engine/session.h"
#include "tests/engine/interp_test_support.h"
#include "tests/support/headless_host.h"

namespace orv::testing {
namespace {

// A fitted screen of 10 code rows and 10 command rows; region 0 current with
// the cursor at the start of its input row.
class ScreenTest : public ::testing::Test {
protected:
    // The order matters: the cursor row comes from ScreenRows, which FitScreenRows sets. With 10
    // code and 10 command rows the cursor lands on row 19, the last one.
    void SetUp() override {
        AllocConsoleBuffers();
        FitScreenRows(kWindowKindCommand);
        ScreenSetCursor(0, Screen().ScreenRows - 1);
    }
    // The console path of region 0 inside the engine: screen, then ring.
    static void Emit(const std::string& bytes) {
        // The bytes are read as unsigned so that 0xFF, 0xFE and two-byte characters arrive as
        // values above 127 and not as negative numbers.
        for (unsigned char c : bytes) {
            ScreenPutChar(c);
            OutputRingAppend(c);
        }
    }
    static int Attr(int column, int row) { return CellAttributeAt(column, row); }

    // GoogleTest builds a new fixture object for each test, so state does not carry over from test
    // to test. A second SetUp() call inside one test keeps the same session.
    SessionScope session_;
};

// One row per rule of the character output. A carriage return moves the cursor without erasing, so
// "ab\rc" shows "cb". 0xFF takes the next byte as an attribute selector and 0xFE goes back to 7. A
// two-byte character that starts in column 199 would be cut in half, so a blank stands there while
// the cursor still advances by two.
TEST_F(ScreenTest, PutCharCases) {
    struct Case {
        const char* name;
        std::string bytes;
        int startColumn;
        int column;                 // cursor column afterwards
        std::vector<int> cells;     // expected characters from column startColumn
        std::vector<int> attrs;     // expected attributes (empty: not checked)
    } cases[] = {
        {"plain", "ab", 0, 2, {'a', 'b'}, {7, 7}},
        {"carriage return", "ab\rc", 0, 1, {'c', 'b'}, {}},
        {"tab from 0", "\t", 0, 8, {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, {}},
        {"tab from 3", "\t", 3, 8, {' ', ' ', ' ', ' ', ' '}, {}},
        {"backspace at 0", "\b", 0, 0, {0}, {}},
        {"backspace", "ab\b", 0, 1, {'a', ' '}, {7, 7}},
        {"attribute escape", "\xff\x03" "ab\xfe" "c", 0, 3, {'a', 'b', 'c'}, {96, 96, 7}},
        {"escape selects", "\xff\x01x\xff\x04y\xff\x07z", 0, 3, {'x', 'y', 'z'}, {32, 112, 6}},
        {"unknown selector", "\xff" "ab", 0, 2, {'a', 'b'}, {3, 3}},
        {"two-byte character", "\x82\xa0!", 10, 13, {0x82, 0xa0, '!'}, {7, 7, 7}},
        {"lead byte in the last column", "\x82\xa0", 199, 201, {' '}, {7}},
        {"beyond the edge", "xy", 200, 202, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the case on cleared cells: "backspace at 0" expects character 0 in a cell that
        // the tab cases before it filled with blanks.
        SetUp();
        const int row = Screen().ScreenRows - 1;
        ScreenSetCursor(c.startColumn, row);
        for (unsigned char b : c.bytes) ScreenPutChar(b);
        EXPECT_EQ(Screen().CursorColumn, c.column);
        // The offset has to follow the column even past the right edge, as in the cases that end
        // at 201 and 202.
        EXPECT_EQ(Screen().CursorOffset, CellOffset(Screen().CursorColumn, row));
        for (size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(CellCharAt(c.startColumn + i, row), c.cells[i]) << i;
        for (size_t i = 0; i < c.attrs.size(); ++i) EXPECT_EQ(Attr(c.startColumn + i, row), c.attrs[i]) << i;
        // "escape selects" ends with attribute 6 current and "unknown selector" with 3, while the
        // cases after them expect 7.
        Screen().TextAttribute = 7;
    }
}

// Here a tab adds eight columns to the cursor and does not go to the next multiple of eight: from
// column 5 it reaches 13, where the console would stop at 8.
TEST_F(ScreenTest, TabInTheDisassembledCodeArea) {
    SwitchScreenRegion(kRegionConsole, kRegionCode);
    Screen().CodeShowsDisassembly = true;
    ScreenSetCursor(5, 2);
    ScreenPutChar('\t');
    EXPECT_EQ(Screen().CursorColumn, 13);
}

TEST_F(ScreenTest, LineFeedOnTheLastRowScrollsTheRegion) {
    auto& s = Screen();
    const int first = s.RegionFirstRow, last = s.RegionEndRow - 1;
    ScreenSetCursor(0, first);
    ScreenPutString("top");
    ScreenSetCursor(0, last);
    // The line feed comes while the cursor is on the region's last row. The contents move up one
    // row, the cursor row stays, and the freed row is blank.
    ScreenPutString("bottom\n");
    EXPECT_EQ(s.CursorRow, last);
    EXPECT_EQ(s.CursorColumn, 0);
    EXPECT_EQ(RowText(last - 1), "bottom");
    EXPECT_EQ(RowText(last), "");
    EXPECT_NE(RowText(first), "top");
    EXPECT_EQ(s.CodeScrollFlags & 1, 1);
}

TEST_F(ScreenTest, OutputOutsideTheRegionMovesOnlyTheCursor) {
    const int codeRow = 3;  // above region 0
    ScreenSetCursor(0, codeRow);
    ScreenPutString("xyz");
    EXPECT_EQ(Screen().CursorColumn, 3);
    // The cell is still 0, so nothing was drawn, although the cursor moved three columns.
    EXPECT_EQ(CellCharAt(0, codeRow), 0);
}

TEST_F(ScreenTest, LineFeedDoesNothingInTheUnusedRegion) {
    SwitchScreenRegion(kRegionConsole, kRegionUnused);
    ScreenSetCursor(4, 5);
    ScreenPutChar('\n');
    EXPECT_EQ(Screen().CursorRow, 5);
    EXPECT_EQ(Screen().CursorColumn, 4);
}

TEST_F(ScreenTest, FitGivesWayToTheWindowBeingResized) {
    auto& s = Screen();
    // Both windows ask for 100 rows, but the screen holds 159. The window named in the call keeps
    // its 100 and the other gets the remaining 59. In the second call the code window keeps 120
    // and leaves 39.
    s.CommandWindowRows = 100;
    s.CodeWindowRows = 100;
    FitScreenRows(kWindowKindCommand);
    EXPECT_EQ(s.ScreenRows, 159);
    EXPECT_EQ(s.CommandWindowRows, 100);
    EXPECT_EQ(s.CodeWindowRows, 59);
    EXPECT_EQ(s.RegionFirstRow, 59);
    // The code region ends one row short of the code window's height: 58 for 59 rows here, 157 for
    // 158 below.
    EXPECT_EQ(s.CodeRegionEndRow, 58);
    s.CodeWindowRows = 120;
    FitScreenRows(kWindowKindCode);
    EXPECT_EQ(s.CodeWindowRows, 120);
    EXPECT_EQ(s.CommandWindowRows, 39);
    // A window asking for more rows than the screen has leaves the other
    // one a row and stays inside the screen.
    s.CodeWindowRows = 314;
    FitScreenRows(kWindowKindCode);
    EXPECT_EQ(s.ScreenRows, 159);
    EXPECT_EQ(s.CodeWindowRows, 158);
    EXPECT_EQ(s.CommandWindowRows, 1);
    EXPECT_EQ(s.CodeRegionEndRow, 157);
}

TEST_F(ScreenTest, RingCountsLinesAndDropsWholeOldestLines) {
    auto& s = Screen();
    Emit("one\ntwo\n");
    EXPECT_EQ(s.RingLineCount, 2);
    EXPECT_EQ(s.RingViewLines, 2);
    // Fill the ring with 100-byte lines until it wraps.
    const std::string line = std::string(99, 'x') + "\n";
    for (int i = 0; i < 170; ++i) Emit(line);
    // 16,383 bytes at most: whole 100-byte lines, the first two gone.
    EXPECT_EQ(s.RingLineCount, 163);
    EXPECT_EQ(RingText().substr(0, 100), line);
    // A long line drops several short old ones at once.
    Emit("a\nb\nc\n");
    const int before = s.RingLineCount;
    // The ring holds 163 lines of 100 bytes and three of 2, 16,306 bytes in all. Another 199 bytes
    // need 122 more than the limit allows, so two 100-byte lines go and one line comes: one less
    // than before.
    Emit(std::string(198, 'L') + "\n");
    EXPECT_EQ(s.RingLineCount, before - 1);
}

TEST_F(ScreenTest, BackspaceNeverCrossesTheStartOfTheLine) {
    auto& s = Screen();
    Emit("ab\nc");
    // Three backspaces meet one character on the open line. The first removes "c", the others stop
    // at the line feed, and the finished line "ab" stays counted.
    Emit("\b\b\b");
    EXPECT_EQ(s.RingLineCount, 1);
    EXPECT_EQ(RingText(), "ab\n");
    Emit("d\n");
    EXPECT_EQ(RingText(), "ab\nd\n");
}

TEST_F(ScreenTest, ProgressLinesWithoutLineEndsNeverHangTheRing) {
    auto& s = Screen();
    Emit("done\n");
    // At least 25,000 bytes without a line feed overrun the ring. Dropping whole lines is not
    // enough once "done" is gone, so the oldest position moves on inside the unfinished line, and
    // the start of that line moves with it.
    for (int i = 0; i < 5000; ++i) Emit("\r 42 %");
    EXPECT_EQ(s.RingLineCount, 0);
    EXPECT_EQ(s.RingOldest, s.RingLastLine);
    EXPECT_EQ(RingText().size(), static_cast<size_t>(kOutputRingSize - 1));
    Emit("\n");
    EXPECT_EQ(s.RingLineCount, 1);
}

TEST_F(ScreenTest, RingKeepsAtMost199Columns) {
    // Columns past 199 are dropped, but the line feed is still stored, so the line ends and is
    // counted.
    Emit(std::string(250, 'w') + "\n");
    EXPECT_EQ(RingText(), std::string(199, 'w') + "\n");
}

TEST_F(ScreenTest, MovingInTheRing) {
    auto& s = Screen();
    Emit("l1\nl2\nl3\n");
    const uint32_t end = s.RingLastLine;
    // The lines start at 0, 3 and 6, and the open line at 9. Going back, -1 means the start of the
    // line the position is on, so -2 is one line earlier, at 6. Going forward, 1 is already the
    // next line. Counts that are too large stop at the oldest line or at the open one.
    EXPECT_EQ(MoveInOutputRing(-1, end), end);
    EXPECT_EQ(MoveInOutputRing(-2, end), 6u);
    EXPECT_EQ(MoveInOutputRing(-9, end), s.RingOldest);
    EXPECT_EQ(MoveInOutputRing(1, 0), 3u);
    EXPECT_EQ(MoveInOutputRing(9, 0), end);
}

// 9 history rows (region rows 10..19, row 19 is the input row).
TEST_F(ScreenTest, PagingArithmetic) {
    auto& s = Screen();
    for (int i = 1; i <= 30; ++i) Emit("line" + std::to_string(i) + "\n");
    Emit(">");
    const int first = s.RegionFirstRow;
    ASSERT_EQ(s.RingViewLines, 30);

    ScrollPageUp(false);
    EXPECT_EQ(s.RingViewLines, 21);
    EXPECT_EQ(RowText(first), "line13");
    EXPECT_EQ(RowText(first + 8), "line21");
    ScrollPageUp(false);
    ScrollPageUp(false);
    // The steps are 21, 12, then 9 and not 3, because fewer than 9 lines could not fill the
    // history rows.
    EXPECT_EQ(s.RingViewLines, 9);  // never above the first page
    EXPECT_EQ(RowText(first), "line1");
    ScrollPageUp(false);
    EXPECT_EQ(s.RingViewLines, 9);

    EXPECT_EQ(ScrollPageDown(false), 0);
    EXPECT_EQ(s.RingViewLines, 18);
    ScrollLineDown();
    EXPECT_EQ(s.RingViewLines, 19);
    EXPECT_EQ(RowText(first + 8), "line19");
    ScrollLineUp();
    EXPECT_EQ(s.RingViewLines, 18);
    EXPECT_EQ(RowText(first), "line10");
    ScrollPageDown(false);
    ScrollPageDown(false);
    EXPECT_EQ(s.RingViewLines, 30);
    // The two calls before went from 18 to 27 and then to 30, cut short at the newest line. With
    // nothing newer left the result is 3, where a page that moved gave 0.
    EXPECT_EQ(ScrollPageDown(false), 3);
    // Line down at the newest line with no listing to continue: nothing.
    ScrollLineDown();
    EXPECT_EQ(s.RingViewLines, 30);
    EXPECT_EQ(RowText(s.RegionEndRow - 1), ">");
}

TEST_F(ScreenTest, RedrawFromTheOldestFillsPromptRows) {
    auto& s = Screen();
    Interp().PromptChar = '>';
    Emit("only\n>ab");
    // One finished line and the input line leave eight of the ten rows over. The redraw fills them
    // with the prompt character, between the two.
    RedrawOutputArea(false);
    const int first = s.RegionFirstRow;
    EXPECT_EQ(RowText(first), "only");
    for (int r = first + 1; r < s.RegionEndRow - 1; ++r) EXPECT_EQ(RowText(r), ">") << r;
    EXPECT_EQ(RowText(s.RegionEndRow - 1), ">ab");
    // The prompt rows became lines of the ring, the input line follows them.
    EXPECT_EQ(s.RingLineCount, 9);
    EXPECT_EQ(RingText(), "only\n>\n>\n>\n>\n>\n>\n>\n>\n>ab");
    EXPECT_EQ(s.RingViewLines, 9);
}

TEST_F(ScreenTest, PageUpWithFewLinesDoesNothing) {
    Emit("a\nb\n");
    ScrollPageUp(false);
    ScrollPageUp(true);
    EXPECT_EQ(Screen().RingViewLines, 2);
}

TEST_F(ScreenTest, DirtyRectangles) {
    auto& s = Screen();
    // Marks add up to one enclosing rectangle per window, so each part of the test starts from
    // cleared ones. Index 1 is the code window, index 0 the command window.
    s.DirtyRects = {};
    const int split = s.CodeRegionEndRow;  // 9
    MarkDirtyCell(4, 2);
    MarkDirtyCell(10, 5);
    MarkDirtyCell(3, split);
    const DirtyRect code = s.DirtyRects[1], cmd = s.DirtyRects[0];
    EXPECT_EQ(code.Left, 4);
    // Right and Bottom lie one past the last marked cell: column 10 gives 11 and row 5 gives 6.
    // The split row itself already belongs to the command window.
    EXPECT_EQ(code.Right, 11);
    EXPECT_EQ(code.Top, 2);
    EXPECT_EQ(code.Bottom, 6);
    EXPECT_EQ(cmd.Top, split);
    EXPECT_EQ(cmd.Bottom, split + 1);

    s.DirtyRects = {};
    MarkDirtyRect(0, 5, 20, 15);  // spans the code window's end row
    EXPECT_EQ(s.DirtyRects[1].Top, 5);
    EXPECT_EQ(s.DirtyRects[1].Bottom, split);
    EXPECT_EQ(s.DirtyRects[0].Top, split);
    EXPECT_EQ(s.DirtyRects[0].Bottom, 15);
    EXPECT_EQ(s.DirtyRects[0].Right, 20);

    s.DirtyRects = {};
    ScreenSetCursor(7, s.ScreenRows - 1);
    ScreenPutChar('z');
    EXPECT_EQ(s.DirtyRects[0].Left, 7);
    EXPECT_EQ(s.DirtyRects[0].Right, 8);
}

TEST_F(ScreenTest, RowMarksKeepAndRestoreAttributes) {
    auto& s = Screen();
    SwitchScreenRegion(kRegionConsole, kRegionCode);
    ScreenSetCursor(0, 4);
    // The literal is in pieces because a hex escape takes in all the hex digits that follow it.
    // The five digits get the selected attribute, and "text" from column 5 on gets 7.
    ScreenPutString("\xff\x06" "12345\xfe" "text");
    SetRowAttribute(4, kAttrPcRow);
    EXPECT_EQ(s.PcRow, 4);
    EXPECT_EQ(Attr(0, 4), 96);
    EXPECT_EQ(Attr(7, 4), 96);
    s.CodeShowsDisassembly = true;
    ClearPcLineMark();
    // Row 0 stands for no mark, which is why the test marks row 4.
    EXPECT_EQ(s.PcRow, 0);
    EXPECT_EQ(Attr(0, 4), 3);
    EXPECT_EQ(Attr(7, 4), 7);
    // A row redrawn meanwhile is only forgotten.
    SetRowAttribute(4, kAttrMarkedRow);
    // Stands in for a redraw: column 0 no longer has the mark's attribute. Clearing then forgets
    // the row but leaves its cells alone, so column 7 keeps 32.
    SetCellAttributeAt(0, 4, 7);
    ClearMarkedLine();
    EXPECT_EQ(s.MarkedRow, 0);
    EXPECT_EQ(Attr(7, 4), 32);
}

TEST_F(ScreenTest, RegionStackSavesAndRestores) {
    auto& s = Screen();
    ScreenSetCursor(5, 19);
    PushPopScreenRegion(96, false);
    EXPECT_EQ(s.CurrentRegion, kRegionSaved);
    EXPECT_EQ(s.TextAttribute, 96);
    for (int i = 0; i < 5; ++i) PushPopScreenRegion(7, false);  // deeper than three: no overrun
    // As many pops as pushes, six of each, on a stack of three. The first saved state must survive
    // the extra ones. The attribute comes back as the saved 7, not as the 0 passed here.
    for (int i = 0; i < 6; ++i) PushPopScreenRegion(0, true);
    EXPECT_EQ(s.CurrentRegion, kRegionConsole);
    EXPECT_EQ(s.CursorColumn, 5);
    EXPECT_EQ(s.CursorRow, 19);
    EXPECT_EQ(s.TextAttribute, 7);
}

TEST_F(ScreenTest, LineTextsForTheWindowSide) {
    Emit("first\nsecond\nthird\n>");
    char buffer[1024];
    ConsoleLineTextRestart();
    ASSERT_EQ(ConsoleLineText(buffer, 1), 0);
    EXPECT_STREQ(buffer, "second");
    ASSERT_EQ(ConsoleLineText(buffer, 2), 0);
    EXPECT_STREQ(buffer, "third");
    EXPECT_EQ(ConsoleLineText(buffer, 3), -1);  // the unfinished line is not given
    ConsoleLineTextRestart();
    ASSERT_EQ(ConsoleLineText(buffer, 1), 0);
    // The calls build on each other. Zero steps back from the line given last, from "second" to
    // "first", and a further zero finds no earlier line and gives -1.
    ASSERT_EQ(ConsoleLineText(buffer, 0), 0);
    EXPECT_STREQ(buffer, "first");
    EXPECT_EQ(ConsoleLineText(buffer, 0), -1);
}

TEST_F(ScreenTest, CellHelpers) {
    // A cell is two bytes, the character in the low one and the attribute in the high one: 0x0F41
    // is 'A' with attribute 15. Three cells fill columns 2 to 4.
    FillCells(CellOffset(2, 1), 3, 0x0F41);
    EXPECT_EQ(CellCharAt(2, 1), 'A');
    EXPECT_EQ(Attr(4, 1), 15);
    EXPECT_EQ(CellCharAt(5, 1), 0);
    uint8_t attrs[3];
    // Starting one byte into the cell makes the same copy pick up attributes instead of
    // characters.
    CellsToText(CellOffset(2, 1) + 1, attrs, 3);
    EXPECT_EQ(attrs[2], 15);
    char block[8] = "abcdefg";
    // Source and target overlap. A plain forward byte copy would read bytes it had just written
    // and give "abababa".
    MoveMemoryShort(block, block + 2, 5);
    EXPECT_STREQ(block, "ababcde");
    EXPECT_EQ(SegmentToLinear(0xF000, 0x10), 0xF0010u);
    // The segment goes in the high half and the remainder below 16 in the low half: 0x12345
    // becomes 0x1234 and 5.
    EXPECT_EQ(LinearToSegment(0x12345), 0x12340005u);
}

// --- console output switches -------------------------------------------------------

TEST_F(ScreenTest, OutputOffWritesNothing) {
    auto& in = Interp();
    Runtime().InInterpreter = 1;
    in.LastOutputChar = 'q';
    in.OutputOn = 0;
    ConsolePutString("hidden\n");
    EXPECT_EQ(RingText(), "");
    // Hidden output must not touch the last character either, so 'q' is still there.
    EXPECT_EQ(in.LastOutputChar, 'q');
    in.OutputOn = 1;
    ConsolePutString("shown");
    EXPECT_EQ(RingText(), "shown");
    EXPECT_EQ(in.LastOutputChar, 'n');
    Runtime().InInterpreter = 0;
}

TEST_F(ScreenTest, OutputDiversionsInTheirOrder) {
    auto& in = Interp();
    Runtime().InInterpreter = 1;
    // Static, so that the lambda can use it without a capture. It therefore outlives the test and
    // is cleared first.
    static std::string window;
    window.clear();
    in.WindowCaptureSink = [](int c) { window.push_back(static_cast<char>(c)); };
    char capture[256];
    BeginOutputCapture(capture);
    in.ConsoleToWindow = 1;
    // Window and capture are both on here, and the text goes to the window alone. The capture gets
    // its turn after the window switch is off.
    ConsolePutString("w");
    in.ConsoleToWindow = 0;
    ConsolePutString("c\xff\x03");
    EndOutputCapture();
    EXPECT_EQ(window, "w");
    EXPECT_STREQ(capture, "c\xff\x03");
    SwitchScreenRegion(kRegionConsole, kRegionCode);
    ScreenSetCursor(0, 2);
    ConsolePutString("code");
    EXPECT_EQ(RowText(2), "code");
    // None of the three outputs reached the ring, not even the text drawn in the code region.
    EXPECT_EQ(RingText(), "");
    Runtime().InInterpreter = 0;
}

TEST_F(ScreenTest, CaptureOutsideTheEngineLeavesAttributeBytesOut) {
    char capture[256];
    BeginOutputCapture(capture);
    ConsolePutString("a\xff\x01" "b");
    EndOutputCapture();
    // InInterpreter is not set in this test. The 0xFF is left out and the byte after it stays,
    // while the capture inside the engine above keeps both.
    EXPECT_STREQ(capture, "a\x01" "b");
}

TEST_F(ScreenTest, PutFromColumnNeverSplitsACharacter) {
    Runtime().InInterpreter = 1;
    // Column 1 is the second half of the first character, so a blank takes its place and the text
    // goes on with the next whole character. Column 2 falls between characters and needs no blank.
    ConsolePutFromColumn("\x82\xa0\x82\xa2xy", 1);
    ConsolePutChar('|');
    ConsolePutFromColumn("\x82\xa0\x82\xa2xy", 2);
    ConsolePutChar('|');
    // The signed fields are right-aligned in six columns: four blanks before "-5", five before
    // "5".
    ConsolePutSignedField("-5");
    ConsolePutSignedField("5");
    EXPECT_EQ(RingText(), " \x82\xa2xy|\x82\xa2xy|    -5     5");
    Runtime().InInterpreter = 0;
}

TEST(ConsolePause, PausesUntilAKeyAndErasesItsMessage) {
    SessionScope session;
    HeadlessHost host;
    AllocConsoleBuffers();
    FitScreenRows(kWindowKindCommand);
    ScreenSetCursor(0, Screen().ScreenRows - 1);
    int result = -1;
    // The key is queued before the pause starts, so that the wait finds it. An ordinary key gives
    // 0, Escape (27) gives 1.
    host.queueChar('x');
    ASSERT_TRUE(host.runInEngine([&] { result = PauseForKey(); }));
    EXPECT_EQ(result, 0);
    // An empty row shows that the pause removed its message again.
    EXPECT_EQ(RowText(Screen().ScreenRows - 1), "");
    host.queueChar(27);
    ASSERT_TRUE(host.runInEngine([&] { result = PauseForKey(); }));
    EXPECT_EQ(result, 1);
}

}  // namespace
}  // namespace orv::testing
