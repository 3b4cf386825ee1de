// The register pane model: what it composes, what clicks and keys do to the
// selected register, and what reaches the target.
#include <gtest/gtest.h>

#include <utility>

#include "engine/cp932.h"
#include "engine/interp/interp_state.h"
#include "io_pane_test_support.h"

namespace orv {
namespace {

using testing_support::IoPaneTest;

constexpr const char* kDefinitions = R"IO(
$DEV : "デバイス" = {
    BYTE : "バイト" = {
        size byte;
        valid 0xF0, 0x0F;
        address 0x100;
    }, {
        flag (7-4) "HIGH" = 0 : "ZERO", 1 : "ONE";
        value (3-0) "LOW" = put : [%x];
    };
    help = "バイトのレジスタ";
    CTRL : "制御" = {
        size word;
        valid 0xFFFF, 0xFFFF;
        address 0x110;
    }, {
        flag:S (1-0) "MODE" = 0 : "OFF", 1 : "ON", 2 : "AUTO";
        help = "動作モード", "二行目の説明";
        flag (3-2) "SPEED" = title : "速度", "(MHz)", 0 : "LOW", 1 : "HIGH";
        value (11-4) "A_LONG_FIELD_NAME1" = put : [%4x], get : [H:4-7];
        value (15-12) "DEC" = put : [%d], get : [H:0-3];
    };
};
%TXT : "テキスト" = { "A:", str(0, 4), " B:", strd(1, 3), CR, "C:", str(2, 5), CR, "D:", str(3, 2) };
%PAGE : "ページ" = { "0123456789012345678901234567890123456789012345678", CR, CR, CR, CR, CR, CR, CR, CR, CR, "X" };
)IO";

// A grid row as texts (UTF-8) at their columns, blanks between (cp932).
std::string Line(std::initializer_list<std::pair<int, const char*>> parts) {
    std::string line;
    for (const auto& [column, utf8] : parts) {
        line.resize(static_cast<size_t>(column), ' ');
        line += Utf8ToCp932(utf8);
    }
    return line;
}

class IoPaneModelTest : public IoPaneTest {
protected:
    void SetUp() override {
        IoPaneTest::SetUp();
        ASSERT_EQ(Load(kDefinitions), 3) << Cp932ToUtf8(IODefErrorMessage());
    }
    // CTRL holding MODE 1, SPEED 3 (no name), the long field 0x2A, DEC 5.
    void SelectControl() {
        SetPort(0x110, 0x52AD, 2);
        Select("CTRL");
    }
};

TEST_F(IoPaneModelTest, RegisterViewLayout) {
    SelectControl();
    const std::vector<std::string> rows{
        Line({{1, "制御 (CTRL)"}, {37, "RRRR RRRR RRRR RRRR"}}),
        Line({{1, "Address : 00000110"}, {37, "WWWW WWWW WWWW WWWW"}}),
        Line({{1, "Data    : 52AD"}, {22, "WR  RD   Bit :"}, {37, "0101 0010 1010 1101"}}),
        std::string(56, '-'),
        Line({{0, "* MODE"}, {20, " : OFF  ON  AUTO"}}),
        Line({{23, "速度"}}),
        Line({{23, "(MHz)"}}),
        Line({{2, "SPEED"}, {20, " : RFU/設定禁止"}}),
        Line({{2, "A_LONG_FIELD_NAME1 :   2A"}}),
        Line({{2, "DEC"}, {20, " : 5"}}),
    };
    for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(IOPaneRowText(static_cast<int>(r)), rows[r]) << "row " << r;
    EXPECT_EQ(IOPaneUsedWidth(), 56);
    EXPECT_EQ(IOPaneUsedHeight(), 10);
    // The flag:S value held is highlighted; so are the buttons.
    EXPECT_EQ(Attrs(4, 23, 13), "0000011000000");
    EXPECT_EQ(Attrs(2, 11, 19), "0000000000011001100");
    // With the focus the current field's name and bits are highlighted.
    EXPECT_EQ(Attrs(4, 2, 4), "0000");
    IOPaneSetFocus(true);
    EXPECT_EQ(Attrs(4, 2, 4), "1111");
    EXPECT_EQ(Attrs(2, 37, 19), "0000000000000000011");
}

TEST_F(IoPaneModelTest, ByteMasksTheGapAndTheBitUnderTheMouse) {
    SetPort(0x100, 0x1A, 1);
    Select("BYTE");
    EXPECT_EQ(IOPaneRowText(0).substr(37), "RRRR ----");
    EXPECT_EQ(IOPaneRowText(1).substr(37), "---- WWWW");
    EXPECT_EQ(IOPaneRowText(2).substr(11, 8), "1A      ");
    EXPECT_EQ(IOPaneRowText(2).substr(37), "0001 1010");
    EXPECT_EQ(IOPaneRowText(4), Line({{2, "HIGH"}, {17, " : ONE"}}));
    EXPECT_EQ(IOPaneRowText(5), Line({{2, "LOW"}, {17, " : A"}}));
    struct Case {
        int column;
        uint16_t current;
    };
    for (const Case c : {Case{42, 1}, Case{41, 1}, Case{40, 0}, Case{45, 1}, Case{37, 0}, Case{46, 0}}) {
        Click(c.column, 2);
        EXPECT_EQ(SelectedIONode().CurrentItem, c.current) << "column " << c.column;
    }
    EXPECT_EQ(host.popups.size(), 0u);
}

TEST_F(IoPaneModelTest, AFailingReadShowsUnknownNotZero) {
    sim_->injectFailure(zelsim::ZelFn::InIo, ZEL_E_READ);
    SelectControl();
    EXPECT_EQ(IOPaneRowText(2), Line({{1, "Data    : ????"}, {22, "WR  RD   Bit :"}, {37, "???? ???? ???? ????"}}));
    for (int r : {4, 7, 8, 9}) EXPECT_EQ(IOPaneRowText(r).substr(23), "???") << r;
    Press(26, 2);
    EXPECT_EQ(IOPaneRowText(2).substr(11, 4), "52AD") << "a read that works shows the value";
}

TEST_F(IoPaneModelTest, FieldEditsChangeTheValueAndNotTheTarget) {
    SelectControl();
    const unsigned writes = PortWrites();
    Click(32, 4);  // AUTO
    EXPECT_EQ(SelectedIONode().Value, 0x52AEu);
    EXPECT_TRUE(IOPaneValueChanged());
    EXPECT_EQ(Attrs(2, 11, 4), "1111");

    // A flag's text opens the chooser, no value checked while none matches.
    host.flagChoices = {1};
    Click(25, 7);
    ASSERT_EQ(host.flagPopups.size(), 1u);
    EXPECT_EQ(host.flagPopups[0].texts, (std::vector<std::string>{"LOW", "HIGH"}));
    EXPECT_EQ(host.flagPopups[0].checked, -1);
    EXPECT_EQ(SelectedIONode().Value, 0x52A6u);
    EXPECT_EQ(SelectedIONode().CurrentItem, 1);

    // A value field: its popup, then the dialog over the shown text; the get
    // format H:4-7 takes bits 4 to 7 of the number typed.
    host.choices = {1};
    host.typing = {{"100", "30"}};
    Click(24, 8);
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0].items, std::vector<uint16_t>{str::kMenuChangeValue});
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].At.Column, 23);
    EXPECT_EQ(host.dialogs[0].At.Row, 8);
    EXPECT_EQ(host.dialogs[0].Text, "  2A");
    EXPECT_EQ(host.dialogs[0].Width, 5);
    EXPECT_EQ(host.dialogs[0].Limit, 5);
    EXPECT_EQ(host.beeps, 1) << "100 has bits outside 4-7";
    EXPECT_EQ(SelectedIONode().Value, 0x5036u);

    // Double click on a bit of the current field toggles it.
    IOPaneLButtonDblClk(host, {50, 2});  // bit 4
    EXPECT_EQ(SelectedIONode().Value, 0x5026u);
    IOPaneLButtonDblClk(host, {55, 2});  // bit 0
    EXPECT_EQ(SelectedIONode().Value, 0x5026u) << "bit 0 is not in the current field";
    EXPECT_EQ(PortWrites(), writes);
    EXPECT_EQ(Port(0x110, 2), 0x52ADu);
}

TEST_F(IoPaneModelTest, EntryCheck) {
    SelectControl();
    struct Case {
        const char* getFormat;
        int commandRadix;
        const char* text;
        bool accepted;
        uint32_t entered;
    };
    for (const Case c : {Case{"", 16, "FF", true, 0xFF},
                         Case{"", 10, "FF", true, 0xFF},       // hexadecimal whatever N says
                         Case{"H", 16, "1FF", true, 0x1FF},
                         Case{"D:4-7", 16, "48", true, 3},
                         Case{"D:4-7", 16, "256", false, 0},
                         Case{"D:4-7", 16, "15", false, 0},    // bits below the range
                         Case{"d:0-31", 16, "4294967295", true, 0xFFFFFFFF},
                         Case{"H:8-4", 16, "1FF", true, 0x1FF},  // a backward range is no range
                         Case{"D:4-7", 16, "zz", false, 0}}) {
        Interp().Radix = static_cast<uint16_t>(c.commandRadix);
        IOGetFormatParse(c.getFormat);
        const int beeps = host.beeps;
        EXPECT_EQ(IOPaneCheckEntry(host, c.text), c.accepted) << c.getFormat << " " << c.text;
        EXPECT_EQ(host.beeps - beeps, c.accepted ? 0 : 1);
        if (c.accepted) {
            EXPECT_EQ(IOPaneEnteredValue(), c.entered) << c.getFormat << " " << c.text;
        }
    }
    Interp().Radix = 16;
}

TEST_F(IoPaneModelTest, DataDialogIsHexadecimalAndMaskedBySize) {
    SetPort(0x100, 0x1A, 1);
    Select("BYTE");
    Interp().Radix = 10;
    host.choices = {1, 1, 1};
    host.typing = {{"1FF", "1A"}, {"FF"}, {}};
    Click(12, 2);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].Text, "1A");
    EXPECT_EQ(host.dialogs[0].Width, 3);
    EXPECT_EQ(host.dialogs[0].Limit, 3);
    EXPECT_EQ(host.beeps, 1) << "1FF does not fit a byte";
    EXPECT_FALSE(IOPaneValueChanged()) << "the same value";
    Click(12, 2);
    EXPECT_EQ(SelectedIONode().Value, 0xFFu);
    EXPECT_TRUE(IOPaneValueChanged());
    Click(12, 2);  // cancelled
    EXPECT_EQ(SelectedIONode().Value, 0xFFu);
    Interp().Radix = 16;
}

TEST_F(IoPaneModelTest, ValueFieldsReadInTheirPutFormatsBase) {
    SelectControl();
    // DEC shows decimal (%d) although its get format says H.
    host.choices = {1};
    host.typing = {{"F", "12"}};
    Click(23, 9);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].Text, "5");
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(SelectedIONode().Value >> 12, 12u);
    EXPECT_EQ(IOPaneRowText(9).substr(23), "12");
}

TEST_F(IoPaneModelTest, WriteThenReadTheEchoPort) {
    ASSERT_GT(LoadShipped(), 0) << Cp932ToUtf8(IODefErrorMessage());
    Select("ECHO");
    EXPECT_EQ(IOPaneRowText(2).substr(11, 8), "00000000");
    host.choices = {1, 1};
    host.typing = {{"41"}, {"0"}};
    Click(11, 2);
    EXPECT_TRUE(IOPaneValueChanged());
    EXPECT_EQ(sim_->ports().EchoLog(), "") << "nothing written before WR";
    Press(22, 2);
    EXPECT_EQ(sim_->ports().EchoLog(), "A");
    EXPECT_EQ(Port(0x0F00, 4), 0x41u);
    EXPECT_FALSE(IOPaneValueChanged());

    // Changed in the pane only, then read back from the port.
    Click(11, 2);
    EXPECT_EQ(IOPaneRowText(2).substr(11, 8), "00000000");
    const unsigned reads = PortReads();
    IOPaneLButtonDown(host, {26, 2});
    EXPECT_EQ(IOPaneAttrAt(26, 2), kIOAttrPressed);
    EXPECT_TRUE(IOPaneCapturing());
    IOPaneLButtonUp(host, {30, 2});
    EXPECT_EQ(PortReads(), reads) << "released outside the button";
    Press(27, 2);
    EXPECT_EQ(PortReads(), reads + 1);
    EXPECT_EQ(IOPaneRowText(2).substr(11, 8), "00000041");
    EXPECT_EQ(IOPaneRowText(4).substr(0, 23), Line({{0, "* 文字"}, {17, " : 41"}}));
    EXPECT_FALSE(IOPaneValueChanged());
}

TEST_F(IoPaneModelTest, AFailedWriteKeepsTheValueUnwritten) {
    SelectControl();
    Click(32, 4);
    sim_->injectFailure(zelsim::ZelFn::OutIo, ZEL_E_WRITE);
    Press(22, 2);
    EXPECT_TRUE(IOPaneValueChanged());
    EXPECT_EQ(SelectedIONode().Value, 0x52AEu);
    EXPECT_EQ(Attrs(2, 11, 4), "1111");
    Press(22, 2);
    EXPECT_FALSE(IOPaneValueChanged());
    EXPECT_EQ(Port(0x110, 2), 0x52AEu);
}

TEST_F(IoPaneModelTest, AddressChange) {
    SelectControl();
    SetPort(0x120, 0x0001, 2);
    const unsigned reads = PortReads();
    host.choices = {IOContextAddress, 1};
    IOPaneRButtonDown(host, {5, 5});
    ASSERT_EQ(host.dialogs.size(), 1u) << "cancelled";
    EXPECT_EQ(host.dialogs[0].Text, "00000110");
    EXPECT_EQ(host.dialogs[0].Width, 9);
    EXPECT_EQ(SelectedIONode().Address, 0x110u);
    EXPECT_EQ(PortReads(), reads);
    Click(32, 4);
    host.typing = {{"120"}};
    Click(13, 1);
    EXPECT_EQ(SelectedIONode().Address, 0x120u);
    EXPECT_EQ(IONodeRecord(NodeNamed("CTRL"))->Address, 0x120u);
    EXPECT_EQ(IOPaneRowText(2).substr(11, 4), "0001") << "read at once";
    EXPECT_FALSE(IOPaneValueChanged());
}

TEST_F(IoPaneModelTest, ContextMenu) {
    SelectControl();
    host.choices = {IOContextHelp};
    IOPaneRButtonDown(host, {0, 0});
    const std::vector<uint16_t> items{str::kMenuShowDescription, kIOMenuSeparator, str::kMenuRead, str::kMenuWrite, kIOMenuSeparator,
                                      str::kMenuChangeAddress, str::kMenuChangeData, kIOMenuSeparator, str::kMenuPageCopy,
                                      kIOMenuSeparator, str::kMenuLoadDefinitions};
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0].items, items);
    ASSERT_EQ(host.helps.size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(host.helps[0].Caption), "MODE");
    EXPECT_EQ(host.helps[0].Anchor.Column, 6);
    EXPECT_EQ(host.helps[0].Anchor.Row, 5);
    EXPECT_EQ(host.helps[0].Width, 13);
    EXPECT_EQ(host.helps[0].Height, 3);

    // Without help on the current field, and on a text register, items grey.
    Key(IOKey::Tab);
    Key(IOKey::Down);
    host.choices = {IOContextHelp};
    IOPaneRButtonDown(host, {0, 0});
    EXPECT_EQ(host.popups[1].items[0], str::kMenuShowDescription | kIOMenuGreyed);
    EXPECT_EQ(host.helps.size(), 1u);
    host.choices = {IOContextReload};
    IOPaneRButtonDown(host, {0, 0});
    EXPECT_EQ(host.reloads, 1);
    Select("TXT");
    host.choices = {IOContextRead};
    const unsigned reads = PortReads();
    IOPaneRButtonDown(host, {0, 0});
    const auto& text = host.popups.back().items;
    for (size_t i : {0u, 2u, 3u, 5u, 6u}) EXPECT_NE(text[i] & kIOMenuGreyed, 0) << i;
    EXPECT_EQ(text[8], str::kMenuPageCopy);
    EXPECT_EQ(PortReads(), reads);
    Select("DEV");
    IOPaneRButtonDown(host, {0, 0});
    EXPECT_EQ(host.popups.size(), 4u) << "no menu over a group";
}

TEST_F(IoPaneModelTest, PageCopy) {
    Select("PAGE");
    EXPECT_EQ(IOPaneUsedWidth(), 50);
    EXPECT_EQ(IOPaneUsedHeight(), 10);
    IOPaneCopyPage(host);
    ASSERT_EQ(host.copied.size(), 1u);
    const std::string& text = host.copied[0];
    ASSERT_EQ(text.size(), 11u * 52u);
    for (size_t line = 0; line < 11; ++line) EXPECT_EQ(text.substr(line * 52 + 50, 2), "\r\n") << line;
    EXPECT_EQ(text.substr(0, 50), " 0123456789012345678901234567890123456789012345678");
    EXPECT_EQ(text.substr(9 * 52, 50), " X" + std::string(48, ' '));
    EXPECT_EQ(text.substr(10 * 52, 50), std::string(50, ' '));

    // Highlighting cannot be copied: a mark before the flag:S value held.
    SelectControl();
    host.choices = {IOContextCopyPage};
    IOPaneRButtonDown(host, {0, 0});
    ASSERT_EQ(host.copied.size(), 2u);
    EXPECT_EQ(host.copied[1].substr(4 * 58, 56), Line({{0, "* MODE"}, {20, " : OFF _ON  AUTO"}}) + std::string(20, ' '));
    EXPECT_EQ(IOPaneRowText(4), Line({{0, "* MODE"}, {20, " : OFF  ON  AUTO"}})) << "the grid stays as it was";
}

TEST_F(IoPaneModelTest, GroupViewAndItsKeys) {
    const uint16_t dev = NodeNamed("DEV");
    Select("DEV");
    EXPECT_EQ(IOPaneRowText(0), "    DEV");
    EXPECT_EQ(IOPaneRowText(1), "      BYTE");
    EXPECT_EQ(IOPaneRowText(2), "      CTRL");
    EXPECT_FALSE(Key(IOKey::Down)) << "without the focus keys go to the list";
    EXPECT_TRUE(Key(IOKey::Tab));
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_EQ(Attrs(1, 3, 7), "0001111");
    EXPECT_TRUE(Key(IOKey::Down));
    EXPECT_TRUE(Key(IOKey::Down));
    EXPECT_EQ(Attrs(2, 3, 7), "0001111") << "stops at the last member";
    EXPECT_FALSE(Key(IOKey::Left)) << "left and right belong to the list";
    EXPECT_TRUE(Key(IOKey::Enter));
    EXPECT_EQ(host.selected, std::vector<uint16_t>{NodeNamed("CTRL")});
    EXPECT_EQ(IOPaneRowText(0).substr(0, 12), Line({{1, "制御 (CTRL)"}}));
    // Esc goes back up with the member cursor on the register left.
    EXPECT_TRUE(Key(IOKey::Escape));
    EXPECT_EQ(host.selected.back(), dev);
    EXPECT_EQ(Attrs(2, 3, 7), "0001111");
    // At top level Esc gives the keyboard back to the tree.
    EXPECT_TRUE(Key(IOKey::Backspace));
    EXPECT_FALSE(IOPaneHasFocus());
    // A double click on a member enters it.
    IOPaneLButtonDblClk(host, {9, 1});
    EXPECT_EQ(host.selected.back(), NodeNamed("BYTE"));
    EXPECT_TRUE(IOPaneHasFocus());
}

TEST_F(IoPaneModelTest, RegisterKeys) {
    SelectControl();
    Key(IOKey::Tab);
    for (int i = 0; i < 5; ++i) Key(IOKey::Down);
    EXPECT_EQ(SelectedIONode().CurrentItem, 3) << "stops at the last field";
    Key(IOKey::Up);
    Key(IOKey::Up);
    Key(IOKey::Up);
    Key(IOKey::Up);
    EXPECT_EQ(SelectedIONode().CurrentItem, 0);
    // flag:S: the next value, wrapping at the ends.
    Key(IOKey::Right);
    EXPECT_EQ(SelectedIONode().Value & 3, 2u);
    Key(IOKey::Right);
    EXPECT_EQ(SelectedIONode().Value & 3, 0u);
    Key(IOKey::Left);
    EXPECT_EQ(SelectedIONode().Value & 3, 2u);
    // flag: the chooser at the value, the current value checked.
    Key(IOKey::Down);
    host.flagChoices = {0, -1};
    Key(IOKey::Right);
    ASSERT_EQ(host.flagPopups.size(), 1u);
    EXPECT_EQ(host.flagPopups[0].at.Column, 23);
    EXPECT_EQ(host.flagPopups[0].at.Row, 7);
    EXPECT_EQ((SelectedIONode().Value >> 2) & 3, 0u);
    Key(IOKey::Left);
    EXPECT_EQ(host.flagPopups[1].checked, 0);
    // value: its popup and the dialog.
    Key(IOKey::Down);
    host.choices = {1};
    host.typing = {{"0"}};
    Key(IOKey::Right);
    EXPECT_EQ((SelectedIONode().Value >> 4) & 0xFF, 0u);
    EXPECT_FALSE(Key(IOKey::Enter)) << "Enter belongs to the list";
    EXPECT_TRUE(Key(IOKey::Right, kIOModShift));
    EXPECT_EQ(IOPaneScrollInfo().Column, 0) << "the grid fits: nothing to scroll";
}

TEST_F(IoPaneModelTest, TextRegisterItems) {
    Select("TXT");
    EXPECT_EQ(IOPaneRowText(0), " A:1234 B:123");
    EXPECT_EQ(IOPaneRowText(1), " C:12345");
    EXPECT_EQ(IOPaneRowText(2), " D:12");
    Key(IOKey::Tab);
    EXPECT_EQ(Attrs(0, 3, 5), "11110") << "the first str item is current";
    Key(IOKey::Down);
    EXPECT_EQ(Attrs(1, 3, 5), "11111");
    Key(IOKey::Down);
    Key(IOKey::Down);
    EXPECT_EQ(Attrs(2, 3, 2), "11") << "stays on the last row";
    Key(IOKey::Right);
    EXPECT_EQ(Attrs(2, 3, 2), "11") << "the next item in order is not to the right";
    Key(IOKey::Up);
    Key(IOKey::Left);
    EXPECT_EQ(Attrs(1, 3, 5), "11111") << "the previous item is not to the left";

    // A click on a str item, its popup and the dialog; every text register
    // shows the text typed.
    host.choices = {1};
    host.typing = {{"abc"}};
    Click(5, 0);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].Text, "12345678");
    EXPECT_EQ(host.dialogs[0].Width, 5);
    EXPECT_EQ(host.dialogs[0].Limit, 9);
    EXPECT_EQ(IOPaneRowText(0), " A:abc  B:abc");
    EXPECT_EQ(IOPaneRowText(1), " C:abc");
    Select("PAGE");
    Select("TXT");
    EXPECT_EQ(IOPaneRowText(2), " D:ab");
    Click(11, 0);
    EXPECT_EQ(host.popups.size(), 1u) << "strd items are not edited";
}

TEST_F(IoPaneModelTest, PaintingDrawsOnlyWhatChanged) {
    SelectControl();
    IOPaneSetFocus(true);
    std::vector<IOPaneRun> runs = IOPaneChangedRuns();
    ASSERT_FALSE(runs.empty());
    EXPECT_TRUE(IOPaneChangedRuns().empty()) << "nothing changed";
    // A two-byte character is never split, and runs have one attribute.
    for (const IOPaneRun& r : runs) {
        EXPECT_TRUE(Cp932Prefix(r.Text, r.Text.size()).size() == r.Text.size()) << r.Text;
        for (size_t i = 0; i < r.Text.size(); ++i) {
            EXPECT_EQ(IOPaneAttrAt(r.Column + static_cast<int>(i), r.Row), r.Attr);
        }
    }
    Click(32, 4);  // MODE 1 -> 2: digits, bits and the two value texts
    runs = IOPaneChangedRuns();
    std::vector<std::pair<int, std::string>> changed;
    for (const IOPaneRun& r : runs) changed.emplace_back(r.Row, r.Text);
    EXPECT_EQ(changed, (std::vector<std::pair<int, std::string>>{
                           {2, "52AE"}, {2, "10"}, {4, "ON"}, {4, "AUTO"}}));

    // Scrolling moves the painted cells with the content: only the column
    // scrolled in is drawn.
    IOPaneResize(20, 5);
    IOPaneChangedRuns();
    IOPaneScroll(false, IOScrollAction::LineForward);
    const IOPaneShift shift = IOPaneTakeScrollShift();
    EXPECT_EQ(shift.Columns, 1);
    EXPECT_EQ(shift.Rows, 0);
    const std::vector<IOPaneRun> scrolledIn = IOPaneChangedRuns();
    ASSERT_FALSE(scrolledIn.empty());
    for (const IOPaneRun& r : scrolledIn) EXPECT_EQ(r.Column, 19) << r.Text;
    EXPECT_EQ(IOPaneScrollInfo().ColumnRange, 36);
    EXPECT_EQ(IOPaneScrollInfo().RowRange, 5);
    IOPaneScroll(true, IOScrollAction::End);
    EXPECT_EQ(IOPaneScrollInfo().Row, 5);
    IOPaneResize(60, 12);
    EXPECT_EQ(IOPaneScrollInfo().Row, 0) << "pulled back so the grid fills the pane";
    EXPECT_EQ(IOPaneScrollInfo().Column, 0);
}

TEST_F(IoPaneModelTest, ReaderErrorsShowInThePane) {
    EXPECT_EQ(IOPaneErrorText(), "");
    Load("R : \"x\" { size byte; }, { };\n");
    EXPECT_EQ(Cp932ToUtf8(IOPaneErrorText()), "ZVQV831.IO:1: '=' がありません");
}

}  // namespace
}  // namespace orv
