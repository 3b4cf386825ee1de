#include "engine/console/line_editor.h"

#include "program/symbols/globals.h"

#include <cstring>

#include "engine/console/history.h"
#include "engine/console/input_poll.h"
#include "engine/console/key_input.h"
#include "engine/host/api/screen_verbs.h"
#include "engine/host/api/request_verbs.h"
#include "engine/host/coroutine.h"
#include "engine/host/gui_request.h"
#include "engine/host/host_text.h"
#include "engine/interp/command_line.h"
#include "tests/engine/interp_test_support.h"

namespace orv::testing {
namespace {

class LineEditor : public EngineSession {
protected:
    void Chars(const std::string& s) {
        for (unsigned char c : s) host_.SendChar(c);
    }
    void Key(int code, int mods = 0) {
        host_.SendKey(code, mods);
        Runtime().InputModifiers = 0;
    }
    const std::string& Buffer() { return Input().EditBuffer; }
};

TEST_F(LineEditor, HistoryStoresRepeatedLinesOnce) {
    Type("ab");
    Type("ab");
    EXPECT_EQ(HistoryMatches("ab"), (std::vector<std::string>{"ab"}));
}

TEST_F(LineEditor, PrefixRecallWithShiftUpAndDown) {
    for (const char* l : {"d 100", "dw 200", "x"}) Type(l);
    Chars("d");
    Key(kKeyUp, kModShift);
    EXPECT_EQ(Buffer(), "dw 200");
    Key(kKeyUp, kModShift);
    EXPECT_EQ(Buffer(), "d 100");
    Key(kKeyDown, kModShift);
    EXPECT_EQ(Buffer(), "dw 200");
    // Typing ends the recall: the next recall uses the new text as prefix.
    Key(63, kModShift);  // clear line (Shift+F7 is C; here Shift+End does help)
    Key(kKeyF1 + 6, kModShift);
    EXPECT_EQ(Buffer(), "");
    Chars("x");
    Key(kKeyUp, kModShift);
    EXPECT_EQ(Buffer(), "x");
}

TEST_F(LineEditor, BangExpandsWithoutExecuting) {
    for (const char* l : {"d 100", "dw 200", "x"}) Type(l);
    Chars("!d");
    host_.SendChar('\r');
    EXPECT_EQ(Buffer(), "dw 200");
    EXPECT_EQ(Input().LineEditing, 1);
    Key(kKeyF1 + 6, kModShift);  // clear
    Chars("!!");
    host_.SendChar('\r');
    EXPECT_EQ(Buffer(), "x");
    Key(kKeyF1 + 6, kModShift);
    Chars("!zz");
    host_.SendChar('\r');
    EXPECT_EQ(Buffer(), "!zz");
}

TEST_F(LineEditor, TemplateKeysCopyFromThePreviousLine) {
    Type("PRINTF 'x'");
    Key(kKeyF1, kModShift);  // one character
    EXPECT_EQ(Buffer(), "P");
    Key(kKeyF1 + 2, kModShift);  // the rest
    EXPECT_EQ(Buffer(), "PRINTF 'x'");
    // Right at the end of the text also copies one character.
    Key(kKeyF1 + 6, kModShift);
    Chars("PRI");
    Key(kKeyRight);
    EXPECT_EQ(Buffer(), "PRIN");
}

TEST_F(LineEditor, CursorEditingInsertOverwriteAndTwoByteCharacters) {
    Chars("abc");
    Key(kKeyLeft);
    Key(kKeyLeft);
    Chars("X");
    EXPECT_EQ(Buffer(), "aXbc");
    Key(kKeyInsert);  // overwrite
    Chars("Y");
    EXPECT_EQ(Buffer(), "aXYc");
    Key(kKeyInsert);
    Key(kKeyDelete);
    EXPECT_EQ(Buffer(), "aXY");
    // A two-byte character goes with one Backspace, and one Left.
    Chars("\x82\xA0");
    EXPECT_EQ(Buffer(), "aXY\x82\xA0");
    Key(kKeyLeft);
    EXPECT_EQ(Input().EditCursor, 3);
    Key(kKeyRight);
    host_.SendChar(8);
    EXPECT_EQ(Buffer(), "aXY");
    // In overwrite mode a two-byte character is replaced whole.
    Chars("\x82\xA0");
    Key(kKeyLeft);
    Key(kKeyInsert);
    Chars("z");
    EXPECT_EQ(Buffer(), "aXYz");
}

TEST_F(LineEditor, ALineReachingTheLimitEndsAndIsNotStored) {
    Type("VER");
    const std::string longLine(255, '9');
    Chars(longLine);
    // The line ran at once (a command error) without an Enter.
    EXPECT_EQ(HistoryNewest(), "VER");
    EXPECT_NE(RingText().find(Utf8ToCp932("コマンド エラー")), std::string::npos);
}

TEST_F(LineEditor, CtrlShiftFunctionKeyTypesItsText) {
    Key(kKeyF1 + 2, kModShift | kModCtrl);  // nothing bound: nothing happens
    EXPECT_EQ(Buffer(), "");
    Input().FunctionKeyText[2] = "PRINTF 'bound&d',5\r";
    const std::string before = RingText();
    Key(kKeyF1 + 2, kModShift | kModCtrl);
    EXPECT_NE(RingText().find("bound5", before.size()), std::string::npos) << RingText();
}

TEST_F(LineEditor, HistoryListDialogIsFilledOneEntryPerResume) {
    for (const char* l : {"d 100", "dw 200", "x"}) Type(l);
    std::vector<std::string> entries;
    host_.answer(GuiReqListDialog, [&](HeadlessHost::Request& r) {
        const ListDialogRequest d = ListDialogRequest::From(Runtime().Args);
        EXPECT_EQ(r.args.Word(0), 1u);
        for (int i = 0; i < d.count; ++i) {
            ResumeInterpreter();
            entries.emplace_back(d.buffer);
        }
        std::strcpy(d.buffer, entries.back().c_str());
    });
    Chars("d");
    Key(kKeyF1 + 1, kModShift);  // history list
    EXPECT_EQ(entries, (std::vector<std::string>{"dw 200", "d 100"}));
    EXPECT_EQ(Buffer(), "d 100");
    // A cancelled dialog gives the line back as it was.
    host_.answer(GuiReqListDialog, [&](HeadlessHost::Request&) {
        const ListDialogRequest d = ListDialogRequest::From(Runtime().Args);
        for (int i = 0; i < d.count; ++i) ResumeInterpreter();
        ListDialogRequest::Cancel(Runtime().Args);
    });
    Key(kKeyF1 + 6, kModShift);
    Chars("x");
    Key(kKeyF1 + 1, kModShift);
    EXPECT_EQ(Buffer(), "x");
    // No match: status text 722, no dialog.
    host_.clearRequests();
    Key(kKeyF1 + 6, kModShift);
    Chars("qq");
    Key(kKeyF1 + 1, kModShift);
    EXPECT_EQ(ErrorCode(), 0x8000 + 21 + 1);
    for (uint16_t c : host_.requestCodes()) EXPECT_NE(c, GuiReqListDialog);
}

// A host reads the entries and answers the choice through the request verbs.
TEST_F(LineEditor, HistoryListThroughTheRequestVerbs) {
    for (const char* l : {"d 100", "dw 200", "x"}) Type(l);
    std::vector<std::string> entries;
    host_.answer(GuiReqListDialog, [&](HeadlessHost::Request&) {
        entries = ListDialogEntries(Runtime().Args);
        ChooseListDialogEntry(Runtime().Args, entries.back());
    });
    Chars("d");
    Key(kKeyF1 + 1, kModShift);
    EXPECT_EQ(entries, (std::vector<std::string>{"dw 200", "d 100"}));
    EXPECT_EQ(Buffer(), "d 100");
}

TEST_F(LineEditor, SymbolCompletionListsMatchingGlobals) {
    for (const char* n : {"_main", "malloc", "memset", "max_count"}) ASSERT_EQ(AddGlobalSymbol(n, 0x1000, 0), 0);
    std::vector<std::string> entries;
    host_.answer(GuiReqListDialog, [&](HeadlessHost::Request& r) {
        const ListDialogRequest d = ListDialogRequest::From(Runtime().Args);
        EXPECT_EQ(r.args.Word(0), 0u);
        for (int i = 0; i < d.count; ++i) {
            ResumeInterpreter();
            entries.emplace_back(d.buffer);
        }
        std::strcpy(d.buffer, entries[1].c_str());
    });
    Chars("D ma");
    Key(kKeyF1 + 5, kModShift);  // symbol completion
    EXPECT_EQ(entries, (std::vector<std::string>{"D main", "D malloc", "D max_count"}));
    EXPECT_EQ(Buffer(), "D malloc");
    // No word before the cursor: status text 722.
    Key(kKeyF1 + 6, kModShift);
    Chars("D ");
    Key(kKeyF1 + 5, kModShift);
    EXPECT_EQ(ErrorCode(), 0x8000 + 21 + 1);
}

// The edited line as the command window shows it: the cells from the
// line's start column to the last one that is not blank.
class LineOnScreen : public LineEditor {
protected:
    void SetUp() override {
        LineEditor::SetUp();
        // A prompt of its own: the first one stands behind the start-up banner.
        Type("");
        row_ = Screen().CursorRow;
        start_ = Screen().CursorColumn;
    }
    std::string Shown() const { return RowText(row_).substr(static_cast<size_t>(start_)); }
    // The text with its tabs expanded as the screen expands them.
    std::string Expanded(const std::string& text) const {
        std::string out;
        for (char c : text) {
            if (c != '\t') {
                out.push_back(c);
                continue;
            }
            do out.push_back(' ');
            while ((start_ + static_cast<int>(out.size())) % 8 != 0);
        }
        return out;
    }
    ScreenRect Changed() { return TakeChangedCells(kScreenCommandWindow); }

    int row_ = 0;
    int start_ = 0;
};

// Each key rewrites the line from its change on: what the windows repaint
// stays as small as the change however far along the line it is.
TEST_F(LineOnScreen, AKeyRewritesTheLineOnlyFromItsChange) {
    Chars(std::string(120, 'a'));
    Changed();
    Chars("b");
    ScreenRect r = Changed();
    EXPECT_EQ(r.top, row_);
    EXPECT_EQ(r.bottom, row_ + 1);
    EXPECT_EQ(r.left, start_ + 120);
    EXPECT_EQ(r.right, start_ + 121);
    // Backspace at the end blanks the one cell the text left.
    host_.SendChar(8);
    r = Changed();
    EXPECT_EQ(r.left, start_ + 120);
    EXPECT_EQ(r.right, start_ + 121);
    // Inserting inside rewrites from there to the end.
    for (int i = 0; i < 10; ++i) Key(kKeyLeft);
    Changed();
    Chars("c");
    r = Changed();
    EXPECT_EQ(r.left, start_ + 110);
    EXPECT_EQ(r.right, start_ + 121);
    EXPECT_EQ(Shown(), std::string(110, 'a') + "c" + std::string(10, 'a'));
}

// Whatever the edit, the row shows the text and nothing of what stood
// there before: tabs that move, characters removed, a two-byte character,
// a shorter line recalled.
TEST_F(LineOnScreen, TheRowShowsTheTextAfterEveryEdit) {
    Type("x");
    row_ = Screen().CursorRow;
    Chars("abc\tdef");
    EXPECT_EQ(Shown(), Expanded("abc\tdef"));
    for (int i = 0; i < 4; ++i) Key(kKeyLeft);
    Chars("XYZW");
    EXPECT_EQ(Shown(), Expanded("abcXYZW\tdef"));
    for (int i = 0; i < 6; ++i) host_.SendChar(8);
    EXPECT_EQ(Shown(), Expanded("a\tdef"));
    Key(kKeyLeft);
    Chars("\x82\xA0");
    EXPECT_EQ(Shown(), Expanded("\x82\xA0" "a\tdef"));
    Key(kKeyDelete);
    Key(kKeyDelete);
    EXPECT_EQ(Shown(), Expanded("\x82\xA0" "def"));
    Key(kKeyF1 + 6, kModShift);  // clear the line
    EXPECT_EQ(Shown(), "");
    Chars("!!");
    host_.SendChar('\r');
    EXPECT_EQ(Buffer(), "x");
    EXPECT_EQ(Shown(), "x");
}

// Output scrolled over the row while a line is edited: the next key shows
// the whole line again, not only its change.
TEST_F(LineOnScreen, ALineWrittenOverIsDrawnWhole) {
    for (int i = 0; i < 40; ++i) Type("PRINTF 'line&d',0" + std::to_string(i));
    row_ = Screen().CursorRow;
    Chars("hello");
    host_.SendCommand(GuiCmdTop);
    ASSERT_NE(Shown(), "hello");
    Chars("!");
    EXPECT_EQ(Shown(), "hello!");
}

// The highlighted cell under a cursor inside the text moves with it; the
// cells it leaves keep the normal attribute.
TEST_F(LineOnScreen, TheCursorCellHighlightLeavesNormalCellsBehind) {
    Chars("abcd");
    Key(kKeyLeft);
    Key(kKeyLeft);
    Key(kKeyLeft);
    std::vector<int> attributes;
    for (int c = 0; c < 4; ++c) attributes.push_back(CellAttributeAt(start_ + c, row_));
    EXPECT_EQ(attributes, (std::vector<int>{7, 0x70, 7, 7}));
}

}  // namespace
}  // namespace orv::testing
