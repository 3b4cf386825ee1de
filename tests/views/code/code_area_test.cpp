// The code area over the demo firmware on the simulated board: disassembly
// rows with labels and source lines, rows above the first row, source
// paging, the program counter's place, the jump history and the cursor.
#include <gtest/gtest.h>

#include <string>

#include "views/code/code_area.h"
#include "engine/console/screen.h"
#include "engine/host/gui_request.h"
#include "program/source_files.h"
#include "program/symbols/symbol_store.h"
#include "target/registers/register_table.h"
#include "target/run/breakpoints.h"
#include "tests/target/memory_test_session.h"

namespace orv {
namespace {


constexpr uint32_t kRecord = 0x104C;      // record: label, line 24, addi
constexpr uint32_t kRecordLine25 = 0x1058;

class CodeAreaTest : public testing::TargetSession {
protected:
    void SetUp() override {
        TargetSession::SetUp();
        const std::string out = Out(std::string("L ") + ORV_BUILD_DIR + "/examples/demo/demo.elf");
        ASSERT_EQ(Symbols().ModuleCount, 2u) << out;
        auto& s = Screen();
        s.CodeWindowRows = 22;  // rows 1 to 20 hold code: H = 20
        s.CommandWindowRows = 10;
        FitScreenRows(kWindowKindCode);
        ASSERT_EQ(CodeRows(), 20);
    }

    // The engine waits for a key meanwhile; its own yields do nothing here.
    static void InEngine(const std::function<void()>& work) { work(); }

    static std::string Row(int row) {
        std::string text;
        for (int c = 0; c < 60; ++c) text.push_back(static_cast<char>(CellCharAt(c, row)));
        while (!text.empty() && (text.back() == ' ' || text.back() == 0)) text.pop_back();
        return text;
    }
    static uint32_t FirstLine() { return CodeArea().CodeRowTable[CodeFirstRow()] & 0xFFFF; }
};

TEST_F(CodeAreaTest, LabelSourceAndInstructionRowsWithMarks) {
    InEngine([] {
        ProgramCounter() = kRecord;
        AddBreakpoint(kRecord, 1, false);
        AddBreakpoint(kRecord + 4, 1, false);
        CodeArea().CodeAreaAddress = kRecord;
        SetCodeMode(kCodeModeDisassembly);
        ShowDisassemblyRows();
    });
    const int first = CodeFirstRow();
    EXPECT_EQ(Row(first), "record:");
    EXPECT_NE(Row(first + 1).find("DEMO.C:0024:{"), std::string::npos) << Row(first + 1);
    EXPECT_EQ(Row(first + 2).substr(0, 18), "0000104C A463FFF8 ");
    EXPECT_EQ(Row(first + 3).substr(0, 9), "00001050 ");
    // The program counter's mark wins over the breakpoint's on the same row.
    EXPECT_EQ(CellAttributeAt(0, first + 2), kAttrPcRow);
    EXPECT_EQ(Screen().PcRow, first + 2);
    EXPECT_EQ(CellAttributeAt(0, first + 3), kAttrBreakpoint);
    EXPECT_EQ(CellAttributeAt(0, first), kAttrNormal);
    EXPECT_EQ(CellAttributeAt(0, first + 4), kAttrNormal);
    // The row table: three rows of one address, then the next instruction.
    const auto& c = CodeArea();
    EXPECT_EQ(c.CodeRowTable[first + 2], kRecord);
    EXPECT_EQ(c.CodeRowTable[first + 3], kRecord + 4);
    EXPECT_EQ(c.RowKinds[first + 1], 1);
    EXPECT_EQ(c.RowKinds[first + 2], 2);
    EXPECT_EQ(c.RowKinds[first + 3], 0);
    EXPECT_EQ(c.CodeAreaAddress, c.CodeRowTable[CodeEndRow()]);
}

TEST_F(CodeAreaTest, RowsAboveTheFirstRow) {
    struct Case {
        uint32_t firstAddress;
        int firstState;
        int n;
        uint32_t address;
        int state;
    } cases[] = {
        // First row: the instruction of record, below its label and source rows.
        {kRecord, 2, 1, kRecord, 1},
        {kRecord, 2, 2, kRecord, 0},
        {kRecord, 2, 3, 0x104A, 2},  // the jmp ending scale()
        // First row: the source row of line 25 (no label at its address).
        {kRecordLine25, 0, 1, 0x1054, 2},
        {kRecordLine25, 0, 3, kRecord, 2},
        {kRecordLine25, 0, 4, kRecord, 1},
        {kRecordLine25, 0, 5, kRecord, 0},
        // Near address 0 the walk ends at 0.
        {0x2, 0, 40, 0, 0},
    };
    for (const Case& k : cases) {
        uint32_t address = 0;
        int state = -1;
        InEngine([&] {
            CodeArea().CodeAreaAddress = k.firstAddress;
            SetCodeMode(kCodeModeDisassembly);
            ShowDisassembly(k.firstState);
            state = DisassemblyRowsBack(k.n);
            address = CodeArea().CodeAreaAddress;
        });
        EXPECT_EQ(address, k.address) << std::hex << k.firstAddress << " n=" << std::dec << k.n;
        EXPECT_EQ(state, k.state) << std::hex << k.firstAddress << " n=" << std::dec << k.n;
    }
}

TEST_F(CodeAreaTest, SourcePaging) {
    struct Case {
        uint32_t first;
        bool up, toEnd;
        uint32_t expected;
    } cases[] = {
        {3, true, false, 1},     // less than a page above: line 1
        {1, true, false, 1},     // at the top: nothing
        {30, true, false, 10},
        {1, false, false, 21},   // the line after the last row
        {1, false, true, 20},    // 38 lines: the last row one past the end
        {15, true, true, 1},
    };
    for (const Case& k : cases) {
        uint32_t first = 0;
        InEngine([&] {
            Screen().CodeWindowFocus = true;
            ShowSourceFile("demo.c", k.first);
            CodeScrollPage(k.up, k.toEnd);
            first = FirstLine();
        });
        EXPECT_EQ(first, k.expected) << k.first << (k.up ? " up" : " down") << (k.toEnd ? " to end" : "");
    }
    EXPECT_EQ(Row(CodeFirstRow()).substr(0, 5), "0001|");
}

TEST_F(CodeAreaTest, ShortFileToEndStartsAtLineOne) {
    Screen().CodeWindowRows = 32;  // H = 30, crt0.s has 20 lines
    FitScreenRows(kWindowKindCode);
    InEngine([] {
        ShowSourceFile("crt0.s", 5);
        CodeScrollPage(false, true);
    });
    EXPECT_EQ(FirstLine(), 1u);
    EXPECT_EQ(Row(CodeFirstRow()).substr(0, 5), "0001|");
}

TEST_F(CodeAreaTest, StopInsideTheViewMovesOnlyTheMark) {
    InEngine([] {
        Loader().SourceLevel = 2;
        ProgramCounter() = kRecordLine25;
        ShowCodeAtAddress(kRecordLine25);
    });
    const int first = CodeFirstRow();
    EXPECT_EQ(CodeArea().CodeAreaMode, kCodeModeSource);
    EXPECT_EQ(FirstLine(), 25u - 20 / 3);
    EXPECT_EQ(Screen().PcRow, first + 6);
    EXPECT_EQ(CellAttributeAt(0, first + 6), kAttrPcRow);
    InEngine([] { ShowCodeAt("demo.c", 30); });
    EXPECT_EQ(FirstLine(), 19u);
    EXPECT_EQ(Screen().PcRow, first + 11);
    EXPECT_NE(CellAttributeAt(0, first + 6), kAttrPcRow);
    // Outside the view: redrawn a third down, or from line 1 near the top.
    InEngine([] { ShowCodeAt("demo.c", 5); });
    EXPECT_EQ(FirstLine(), 1u);
    EXPECT_EQ(Screen().PcRow, first + 4);
    InEngine([] { ShowCodeAt("crt0.s", 12); });
    EXPECT_EQ(CodeArea().CodeAreaFile, "crt0.s");
    EXPECT_EQ(FirstLine(), 6u);
}

TEST_F(CodeAreaTest, JumpHistoryKeepsThirtyTwoPlaces) {
    InEngine([] {
        Loader().SourceLevel = 2;
        // Places 1 to 33, each far enough apart to redraw.
        for (uint32_t i = 1; i <= 33; ++i) ShowCodeAt("demo.c", i % 2 ? 2 : 36);
    });
    int moves = 0;
    InEngine([&] {
        while (JumpHistoryMove(0) == 1) ++moves;
    });
    EXPECT_EQ(moves, 31);
    EXPECT_EQ(CodeArea().JumpHistoryPosition, 31);
    InEngine([&] {
        EXPECT_EQ(JumpHistoryMove(1), 1);
        EXPECT_EQ(CodeArea().JumpHistoryPosition, 30);
    });
    // Clearing the symbol store empties it.
    SymbolStoreClear();
    InEngine([] { EXPECT_EQ(JumpHistoryMove(0), 0); });
}

TEST_F(CodeAreaTest, CursorWrapsAtLineEnds) {
    InEngine([] {
        Screen().CodeWindowFocus = true;
        ShowSourceFile("demo.c", 16);
    });
    auto& c = CodeArea();
    auto& s = Screen();
    const int first = CodeFirstRow();
    s.CodeCursorRow = static_cast<uint16_t>(first + 3);  // line 19, 28 characters
    c.CodeTextColumn = kCodeTextStart + 27;
    int result = -1;
    InEngine([&] { result = CodeCursorRight(28); });
    EXPECT_EQ(result, 1);
    InEngine([&] { result = CodeCursorRight(28); });
    EXPECT_EQ(result, 2);  // past the end: the start of line 20
    EXPECT_EQ(s.CodeCursorRow, first + 4);
    EXPECT_EQ(c.CodeTextColumn, kCodeTextStart);
    InEngine([&] { result = CodeCursorLeft(); });
    EXPECT_EQ(result, 2);  // back on the last character of line 19
    EXPECT_EQ(s.CodeCursorRow, first + 3);
    EXPECT_EQ(c.CodeTextColumn, kCodeTextStart + 27);
    // At line 1 on the first row nothing moves further left.
    InEngine([&] {
        ShowSourceFile("demo.c", 1);
        s.CodeCursorRow = static_cast<uint16_t>(first);
        c.CodeTextColumn = kCodeTextStart;
        result = CodeCursorLeft();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(FirstLine(), 1u);
    // Word moves stop on identifiers and on an opening parenthesis.
    InEngine([&] {
        ShowSourceFile("demo.c", 16);  // "int scale(int value, int factor)"
        s.CodeCursorRow = static_cast<uint16_t>(first);
        c.CodeTextColumn = kCodeTextStart;
        CodeWordRight();
    });
    EXPECT_EQ(c.CodeTextColumn - kCodeTextStart, 4);  // scale
    InEngine([] { CodeWordRight(); });
    EXPECT_EQ(c.CodeTextColumn - kCodeTextStart, 9);  // (
    InEngine([] { CodeWordLeft(); });
    EXPECT_EQ(c.CodeTextColumn - kCodeTextStart, 4);
}

TEST_F(CodeAreaTest, LongLinesScrollInStepsOfFive) {
    auto& c = CodeArea();
    c.CodeWindowColumns = 20;
    InEngine([&] {
        Screen().CodeWindowFocus = true;
        ShowSourceFile("demo.c", 1);
        Screen().CodeCursorRow = static_cast<uint16_t>(CodeFirstRow());  // 78 characters
        c.CodeTextColumn = kCodeTextStart + 30;
        ClampCodeCursor();
    });
    EXPECT_EQ(Loader().SourceColumnOffset, 20);
    EXPECT_EQ(c.CodeCursorColumn, kCodeTextStart + 10);
    // "/* Demo firmware: co" has scrolled out.
    EXPECT_EQ(Row(CodeFirstRow()).substr(0, 10), "0001|unts ");
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

class CodeAreaViews : public CodeAreaTest {};

TEST_F(CodeAreaViews, CodeWindowViewsRoundTrip) {
    auto& c = CodeArea();
    CodeViewState source, disassembly;
    Screen().CodeWindowFocus = true;
    ShowSourceFile("demo.c", 12);
    Screen().CodeCursorRow = static_cast<uint16_t>(CodeFirstRow() + 3);
    c.CodeTextColumn = kCodeTextStart + 7;
    ExchangeCodeView(source, 0);
    // The other window shows disassembly.
    c.CodeAreaAddress = kRecord;
    SetCodeMode(kCodeModeDisassembly);
    ShowDisassemblyRows();
    ExchangeCodeView(disassembly, 0);
    ExchangeCodeView(source, 1);
    EXPECT_EQ(c.CodeAreaMode, kCodeModeSource);
    EXPECT_EQ(Loader().SourceLevel, 2);
    EXPECT_EQ(c.CodeAreaFile, "demo.c");
    EXPECT_EQ(FirstLine(), 12u);
    EXPECT_EQ(Screen().CodeCursorRow, CodeFirstRow() + 3);
    EXPECT_EQ(c.CodeTextColumn, kCodeTextStart + 7);
    ExchangeCodeView(disassembly, 1);
    EXPECT_EQ(c.CodeAreaMode, kCodeModeDisassembly);
    EXPECT_EQ(Loader().SourceLevel, 0);
    EXPECT_EQ(c.CodeAreaFile, "demo.c");  // a disassembly view leaves the name
    EXPECT_EQ(disassembly.Valid, 1u);
    EXPECT_TRUE(disassembly.FileName.empty());
}

TEST_F(CodeAreaViews, LineTextsForTheWindowSide) {
    char buffer[1024];
    Screen().CodeWindowFocus = true;
    ShowSourceFile("demo.c", 1);
    EXPECT_EQ(CodeAreaLineText(buffer, 19), 0);
    EXPECT_STREQ(buffer, "    result = value * factor;");
    EXPECT_EQ(CodeAreaLineText(buffer, 0), -1);
    EXPECT_EQ(CodeAreaLineText(buffer, 400), -1);

    // Disassembly: rows walked through the request block; the wrap past the
    // top of the address space is seen on the full address.
    SetCodeMode(kCodeModeDisassembly);
    uint32_t addresses[2] = {0xFFFFFFFC, 0};
    uint32_t states[2] = {0, 0};
    GuiRequestArgs& a = Runtime().Args;
    a.SetWord(7, 2);
    a.SetWord(8, 0);
    a.SetWord(9, 0);
    a.SetPointer(10, addresses);
    a.SetPointer(11, states);
    EXPECT_EQ(CodeAreaLineText(buffer, 0), 0);
    EXPECT_EQ(std::string(buffer).substr(0, 9), "FFFFFFFC ");
    EXPECT_EQ(addresses[1], 0u);
    EXPECT_EQ(a.SignedWord(8), -1);
    EXPECT_EQ(a.SignedWord(9), 1);
    // The next call reports the wrap of the row before.
    EXPECT_EQ(CodeAreaLineText(buffer, 0), -1);
    EXPECT_EQ(std::string(buffer).substr(0, 9), "00000000 ");
    // A step across a 64 KB boundary is no wrap.
    addresses[0] = 0x1FFFE;  // a 16-bit instruction (zeros)
    a.SetWord(9, 0);
    a.SetWord(8, 0);
    CodeAreaLineText(buffer, 0);
    EXPECT_EQ(addresses[1], 0x20000u);
    EXPECT_EQ(a.SignedWord(8), 0);
}

}  // namespace
}  // namespace orv
