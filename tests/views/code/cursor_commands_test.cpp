// Commands on the code cursor's line: the word under the cursor, the
// breakpoint toggle, inspect, the source-file list and find, over the demo
// firmware on the simulated board.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "views/code/code_area.h"
#include "views/code/cursor_commands.h"
#include "engine/console/input_poll.h"
#include "engine/console/input_state.h"
#include "engine/console/screen.h"
#include "engine/console/window_commands.h"
#include "engine/host/gui_request.h"
#include "engine/host/host_text.h"
#include "engine/host/runtime_state.h"
#include "engine/host/api/request_verbs.h"
#include "engine/host/trapped_request.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"
#include "tests/target/memory_test_session.h"

namespace orv {
namespace {

TEST(WordAtCursor, Expressions) {
    struct Case {
        const char* line;
        char at;       // the cursor stands on the first occurrence of this byte
        int nth;       // ... or on the nth one
        int mode;
        const char* expected;
    } cases[] = {
        {"x = a.b->c[2];", 'b', 1, 0, "a.b->c[2]"},
        {"x = a.b->c[2];", 'a', 1, 0, "a.b->c[2]"},
        {"x = a.b->c[2];", '2', 1, 0, "a.b->c[2]"},
        {"x = a.b->c[2];", '[', 1, 0, "a.b->c[2]"},
        {"x = a.b->c[2];", ']', 1, 0, "a.b->c[2]"},
        {"x = a.b->c[2];", '[', 1, 1, "2"},
        {"x = a.b->c[0x1F];", 'F', 1, 0, "a.b->c[0x1F]"},
        {"x = a.b->c[-3];", '3', 1, 0, "a.b->c[-3]"},
        // A subscript that is no number: the cursor's word alone.
        {"y = arr[idx];", 'i', 1, 0, "idx"},
        {"y = arr[idx];", 'r', 1, 0, "arr[idx]"},
        {"y = m[i][j].k;", 'k', 1, 0, "m[i][j].k"},
        // Parentheses: the parenthesised text with them.
        {"if (f(x) > y) z();", '(', 1, 0, "(f(x) > y)"},
        {"if (f(x) > y) z();", ')', 2, 0, "(f(x) > y)"},
        {"if (f(x) > y) z();", '(', 2, 0, "(x)"},
        {"a = b + c;", '+', 1, 0, ""},
        {"a = b + c;", ' ', 1, 0, ""},
        // A two-byte character whose second byte looks like a letter ('A').
        {"s = \x83\x41" "bc;", 'b', 1, 0, "bc"},
        {"s = \x83\x41" "bc;", '\x83', 1, 0, ""},
        {"s = \x83\x41" "bc;", 'A', 1, 0, ""},
    };
    for (const Case& k : cases) {
        const std::string line = k.line;
        size_t pos = std::string::npos;
        for (int n = 0; n < k.nth; ++n) pos = line.find(k.at, pos == std::string::npos ? 0 : pos + 1);
        ASSERT_NE(pos, std::string::npos) << k.line;
        EXPECT_EQ(SelectWordAt(line, pos, k.mode), k.expected) << k.line << " at " << pos << " mode " << k.mode;
    }
}

TEST(SourceFileOrder, NamesAscendingSameNameHigherNumberFirst) {
    std::vector<std::string> names = {"MAIN.C", "A.C", "MAIN.C", "Z.S", "B.C", "MAIN.C"};
    std::vector<uint16_t> index = {0, 1, 2, 3, 4, 5};
    SortModuleIndex(index, names);
    EXPECT_EQ(index, (std::vector<uint16_t>{1, 4, 5, 2, 0, 3}));
    // Many names (the gap sequence with its 9 and 11 rule) sort like a plain sort.
    std::mt19937 rng(7);
    names.clear();
    for (int i = 0; i < 300; ++i) names.push_back(std::string(1, static_cast<char>('A' + rng() % 20)) + ".C");
    index.resize(names.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = static_cast<uint16_t>(i);
    std::vector<uint16_t> expected = index;
    std::sort(expected.begin(), expected.end(), [&](uint16_t a, uint16_t b) {
        return names[a] != names[b] ? names[a] < names[b] : a > b;
    });
    SortModuleIndex(index, names);
    EXPECT_EQ(index, expected);
}

TEST(FindColumns, TabsAndHighlightBytes) {
    EXPECT_EQ(ExpandedColumn("a\tb\tneedle", 4), 16);
    EXPECT_EQ(ExpandedColumn("\tx", 1), 8);
    EXPECT_EQ(ExpandedColumn("1234567\tx", 8), 8);
    EXPECT_EQ(ExpandedColumn("\xFF" "main\xFE" " x", 7), 5);
}

constexpr uint32_t kRecordLine25 = 0x1058;

class CursorCommands : public testing::TargetSession {
protected:
    void SetUp() override {
        TargetSession::SetUp();
        Out(std::string("L ") + ORV_BUILD_DIR + "/examples/demo/demo.elf");
        ASSERT_EQ(Symbols().ModuleCount, 2u);
        Screen().CodeWindowRows = 22;
        Screen().CommandWindowRows = 10;
        FitScreenRows(kWindowKindCode);
        // Stopped on line 25 in record(), the input in the code window.
        ASSERT_TRUE(host_.runInEngine([] {
            Loader().SourceLevel = 2;
            ProgramCounter() = kRecordLine25;
            ShowCodeAtAddress(kRecordLine25);
            if (!Screen().CodeWindowFocus) SwitchInputWindow();
        }));
    }
    // Puts the code cursor on a demo.c line shown in the code area.
    static int CursorToLine(uint32_t line, int textColumn = 0) {
        auto& c = CodeArea();
        const int row = CodeFirstRow() + static_cast<int>(line - (c.CodeRowTable[CodeFirstRow()] & 0xFFFF));
        Screen().CodeCursorRow = static_cast<uint16_t>(row);
        c.CodeTextColumn = static_cast<uint16_t>(kCodeTextStart + textColumn);
        return row;
    }
    bool InEngine(std::function<void()> work) { return host_.runInEngine(std::move(work)); }
};

// The demo's compiler adds no '_' to C names; its globals are found by
// their own names in expressions, not only in the name listing.
using DemoExpressions = testing::TargetSession;

TEST_F(DemoExpressions, GlobalsWithoutUnderscore) {
    Out(std::string("L ") + ORV_BUILD_DIR + "/examples/demo/demo.elf");
    const std::pair<const char*, const char*> cases[] = {
        {"? ticks+0", "(int ) 0"}, {"? probe.level", "(short ) 100"}, {"? history[1]+1", "(int ) 1"}};
    for (auto [line, expected] : cases) {
        const std::string out = Out(line);
        EXPECT_NE(out.find(expected), std::string::npos) << line << ": " << out;
    }
}

TEST_F(CursorCommands, BreakpointToggleMarksTheRow) {
    const int pcRow = Screen().PcRow;
    ASSERT_NE(pcRow, 0);
    // On the program counter's row the row keeps the PC's attribute.
    CursorToLine(25);
    ASSERT_EQ(Screen().CodeCursorRow, pcRow);
    ASSERT_TRUE(InEngine([] { ToggleBreakpointAtCursor(); }));
    EXPECT_TRUE(EnabledBreakpointAt(kRecordLine25));
    EXPECT_EQ(CellAttributeAt(10, pcRow), kAttrPcRow);
    ASSERT_TRUE(InEngine([] { ToggleBreakpointAtCursor(); }));
    EXPECT_FALSE(EnabledBreakpointAt(kRecordLine25));
    EXPECT_EQ(CellAttributeAt(10, pcRow), kAttrPcRow);
    // Elsewhere: the breakpoint attribute, then the normal one again.
    const int row = CursorToLine(26);
    host_.clearRequests();
    ASSERT_TRUE(InEngine([] { ToggleBreakpointAtCursor(); }));
    EXPECT_EQ(CellAttributeAt(10, row), kAttrBreakpoint);
    bool told = false;
    for (const auto& r : host_.requests()) told |= r.code == GuiReqRefreshBreak && r.args.Word(0) == 1;
    EXPECT_TRUE(told) << "the Break window hears of the new breakpoint";
    ASSERT_TRUE(InEngine([] { ToggleBreakpointAtCursor(); }));
    EXPECT_EQ(CellAttributeAt(10, row), kAttrNormal);
    EXPECT_EQ(Breaks().BreakpointCount, 0);
    // A line without code: nothing is set.
    CursorToLine(22);
    ASSERT_TRUE(InEngine([] { ToggleBreakpointAtCursor(); }));
    EXPECT_EQ(Breaks().BreakpointCount, 0);
}

TEST_F(CursorCommands, SixteenthBreakpointIsRefused) {
    for (uint32_t i = 0; i < 15; ++i) ASSERT_TRUE(InEngine([i] { AddBreakpoint(0x1000 + 2 * i, 0, false); }));
    ASSERT_EQ(Breaks().BreakpointCount, 15);
    CursorToLine(26);
    const std::string before = testing::RingText();
    ASSERT_TRUE(InEngine([] { ToggleBreakpointAtCursor(); }));
    EXPECT_EQ(Breaks().BreakpointCount, 15);
    EXPECT_NE(testing::RingText().substr(before.size()).find(Utf8ToCp932("最大15ポイント")), std::string::npos);
}

TEST_F(CursorCommands, InspectTheMemberUnderTheCursor) {
    // "    probe.level = level;" with the cursor on "level" of probe.level.
    CursorToLine(26, 10);
    const std::string before = testing::RingText();
    ASSERT_TRUE(InEngine([] { InspectAtCursor(1); }));
    const std::string printed = testing::RingText().substr(before.size());
    EXPECT_NE(printed.find("probe.level = "), std::string::npos) << printed;
    // Form 0 asks for an Inspect window with the cursor's cell.
    host_.clearRequests();
    ASSERT_TRUE(InEngine([] { InspectAtCursor(0); }));
    bool asked = false;
    for (const auto& r : host_.requests()) {
        if (r.code != GuiReqInspect) continue;
        asked = true;
        EXPECT_EQ(r.args.SignedWord(1), Screen().CodeCursorRow);
    }
    EXPECT_TRUE(asked);
}

// A list window's inspect (window-side command 0x8100) has put the place
// below its cursor line into the request block: the request keeps it.
TEST_F(CursorCommands, InspectFromAListWindowKeepsItsPlace) {
    host_.clearRequests();
    ASSERT_TRUE(InEngine([] {
        Runtime().Args.Clear();
        Runtime().Args.SetWord(0, 120);
        Runtime().Args.SetWord(1, 340);
        Input().ScratchText = "probe.level";
        RunWindowCommand(GuiCmdInspect);
    }));
    bool asked = false;
    for (const auto& r : host_.requests()) {
        if (r.code != GuiReqInspect) continue;
        asked = true;
        const InspectRequest inspect = InspectRequest::From(r.args);
        EXPECT_EQ(inspect.column, 120);
        EXPECT_EQ(inspect.row, 340);
        EXPECT_STREQ(inspect.expression, "probe.level");
    }
    EXPECT_TRUE(asked);
}

TEST_F(CursorCommands, InspectOnAFunctionNameShowsItsHeader) {
    // "    level = scale(ticks, mode);" with the cursor on scale.
    ASSERT_TRUE(InEngine([] { ShowSourceFile("demo.c", 30); }));
    CursorToLine(35, 16);
    ASSERT_TRUE(InEngine([] { InspectAtCursor(1); }));
    EXPECT_EQ(CodeArea().CodeRowTable[Screen().CodeCursorRow] & 0xFFFF, 16u);
    EXPECT_EQ(CodeArea().CodeTextColumn, kCodeTextStart);
}

TEST_F(CursorCommands, SourceFileListShowsTheChosenFile) {
    std::vector<std::string> listed;
    host_.answer(GuiReqModuleDialog, [&](auto&) {
        GuiRequestArgs& a = Runtime().Args;
        const ModuleDialogRequest r = ModuleDialogRequest::From(a);
        for (int p = 0; p < r.count; ++p) listed.push_back(ModuleListName(r.moduleNumbers[r.sortedIndex[p]]));
        EXPECT_EQ(listed[r.current], "DEMO.C");
        ModuleDialogRequest::Answer(a, 0);
    });
    ASSERT_TRUE(InEngine([] { SourceFileList(); }));
    EXPECT_EQ(listed, (std::vector<std::string>{"CRT0.S", "DEMO.C"}));
    EXPECT_EQ(CodeArea().CodeAreaFile, "CRT0.S");
    EXPECT_EQ(CodeArea().CodeAreaMode, kCodeModeSource);
    // The next source file after the last is the first again.
    ASSERT_TRUE(InEngine([] { NextSourceFile(); }));
    EXPECT_EQ(CodeArea().CodeAreaFile, "DEMO.C");
}

TEST_F(CursorCommands, FindMarksTheMatchOrTheRightEdge) {
    struct Answer {
        std::string text;
        int start, end;
    };
    auto find = [&](const Answer& answer, uint32_t line) {
        host_.answer(GuiReqFind, [answer, line](auto&) {
            GuiRequestArgs& a = Runtime().Args;
            a.SetWord(12, 1);
            a.SetWord(13, line);
            a.SetWord(14, static_cast<uint32_t>(answer.start));
            a.SetWord(15, static_cast<uint32_t>(answer.end));
            std::snprintf(Interp().CommandBuffer.data(), Interp().CommandBuffer.size(), "%s", answer.text.c_str());
        });
        EXPECT_TRUE(InEngine([] { FindInCodeArea(0); }));
    };
    CodeArea().CodeWindowColumns = 60;
    // Source: "needle" behind two tabs stands at text column 16.
    find({"\t\tneedle", 2, 8}, 30);
    const int row = Screen().CodeCursorRow;
    EXPECT_EQ(CodeArea().CodeRowTable[row] & 0xFFFF, 30u);
    EXPECT_EQ(CellAttributeAt(kCodeTextStart + 16, row), kAttrMarkedRow);
    EXPECT_EQ(CellAttributeAt(kCodeTextStart + 21, row), kAttrMarkedRow);
    EXPECT_NE(CellAttributeAt(kCodeTextStart + 22, row), kAttrMarkedRow);
    // Past the right edge of the window: ">>>" three columns before it.
    find({std::string(8, '\t') + "needle", 8, 14}, 32);
    const int far = Screen().CodeCursorRow;
    std::string edge;
    for (int c = 57; c < 60; ++c) edge.push_back(static_cast<char>(CellCharAt(c, far)));
    EXPECT_EQ(edge, ">>>");
    EXPECT_EQ(CellAttributeAt(57, far), kAttrMarkedRow);
}

// What a host answers through the request verbs: the source-file dialog's
// names, and the find over the source shown, from the cursor's line on and
// again behind the last match; an empty or absent text answers no match.
TEST_F(CursorCommands, RequestVerbsAnswerTheSourceFileDialogAndFind) {
    std::vector<std::string> names;
    host_.answer(GuiReqModuleDialog, [&](auto&) {
        names = ModuleDialogNames(Runtime().Args);
        ModuleDialogRequest::Answer(Runtime().Args, -1);
    });
    ASSERT_TRUE(InEngine([] { SourceFileList(); }));
    EXPECT_EQ(names, (std::vector<std::string>{"CRT0.S", "DEMO.C"}));

    struct Found {
        bool found;
        int line, start, end;
    };
    std::vector<Found> answers;
    auto find = [&](int mode, std::string pattern) {
        host_.answer(GuiReqFind, [&answers, pattern](auto&) {
            GuiRequestArgs& a = Runtime().Args;
            const bool found = AnswerFindRequest(a, pattern, FindRequestIsNext(a));
            EXPECT_EQ(a.Word(12), found ? 1u : 0u);
            answers.push_back({found, a.SignedWord(13), a.SignedWord(14), a.SignedWord(15)});
        });
        EXPECT_TRUE(InEngine([mode] { FindInCodeArea(mode); }));
    };
    CursorToLine(24);
    find(0, "level");
    find(1, "level");
    find(0, "no such text");
    find(0, "");
    ASSERT_EQ(answers.size(), 4u);
    // "    history[ticks & 3] = level;" is line 25.
    EXPECT_TRUE(answers[0].found);
    EXPECT_EQ(answers[0].line, 25);
    EXPECT_EQ(answers[0].start, 25);
    EXPECT_EQ(answers[0].end, 30);
    EXPECT_TRUE(answers[1].found);
    EXPECT_TRUE(answers[1].line > 25 || (answers[1].line == 25 && answers[1].start > 25))
        << answers[1].line << ":" << answers[1].start;
    EXPECT_FALSE(answers[2].found);
    EXPECT_FALSE(answers[3].found);
}

// The code window's line dialog and the Memory window's change run as
// trapped requests on the window side's stack.
TEST_F(CursorCommands, GoToLineOrAddressAndChangeData) {
    EXPECT_EQ(RunTrappedRequest("30", TrappedGoTo), 0);
    EXPECT_EQ(CodeArea().CodeRowTable[CodeFirstRow()] & 0xFFFF, 30u);
    EXPECT_EQ(RunTrappedRequest("x", TrappedGoTo), 1);
    EXPECT_EQ(ErrorCode(), msg::kBadData + 1);
    // Past the end of the 38-line file its last line ends the area.
    EXPECT_EQ(RunTrappedRequest("500", TrappedGoTo), 0);
    EXPECT_EQ(CodeArea().CodeRowTable[CodeEndRow() - 1] & 0xFFFF, 38u);
    ASSERT_TRUE(InEngine([] { SwitchCodeMode(kCodeModeDisassembly, false); }));
    EXPECT_EQ(RunTrappedRequest("500000", TrappedGoTo), 1);
    EXPECT_EQ(ErrorCode(), msg::kBusAddressMapError + 1);
    EXPECT_EQ(RunTrappedRequest("1058", TrappedGoTo), 0);
    EXPECT_EQ(CodeArea().CodeRowTable[CodeFirstRow()], 0x1058u);

    GuiRequestArgs& a = Runtime().Args;
    a.Clear();
    a.SetWord(0, 0x30000);
    a.SetWord(1, 16);
    a.SetWord(2, 1);  // W
    EXPECT_EQ(RunTrappedRequest("1234 5678", TrappedChangeData), 0);
    EXPECT_EQ(a.Word(3), 4u);
    EXPECT_EQ(sim_->readWord(0x30000), 0x56781234u);
}

}  // namespace
}  // namespace orv
