// The register pane widget on the offscreen platform, over the pane model
// and the simulated board: what it paints for each attribute, where keys go,
// where the edit dialog opens and what it takes, and the popups' items.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "engine/host/host_text.h"
#include "ioview/io_access.h"
#include "ioview/io_pane_test_support.h"
#include "ui/io/io_info.h"
#include "ui/io/io_input_dialog.h"
#include "ui/support/glyph_ink.h"

namespace orv::ui {
namespace {

using testing::ExpectWholeGlyphs;
using testing::kEdgeGlyphs;

// Two top-level entries, which is the count SetUp expects from Load. CTRL is a word at 0x110 with
// two choice fields and a number, and only MODE carries help text. BYTE is one byte at 0x100, and
// TXT is a text register without fields. The tests rely on these differences and on the fixed rows
// and columns they produce.
constexpr const char* kDefinitions = R"IO(
$DEV : "デバイス" = {
    CTRL : "制御" = {
        size word;
        valid 0xFFFF, 0xFFFF;
        address 0x110;
    }, {
        flag:S (1-0) "MODE" = 0 : "OFF", 1 : "ON", 2 : "AUTO";
        help = "動作モード";
        flag (3-2) "SPEED" = 0 : "LOW", 1 : "HIGH", 2 : "TURBO";
        value (15-4) "COUNT" = put : [%3x], get : [H:4-15];
    };
    BYTE : "バイト" = {
        size byte;
        valid 0xFF, 0xFF;
        address 0x100;
    }, {
        value (7-0) "ALL" = put : [%02x];
    };
};
%TXT : "テキスト" = { "A:", str(0, 4) };
)IO";

// Joins one register pane widget to the pane model, which the tests reach through free functions
// such as IOPaneAttrAt and IOPaneSetFocus rather than through the widget. A change in the model
// therefore needs a Redraw before the painted image can be checked. Every test starts with CTRL
// selected and its value read from the simulated board.
class IoInfoTest : public testing_support::IoPaneTest {
protected:
    void SetUp() override {
        IoPaneTest::SetUp();
        ASSERT_EQ(Load(kDefinitions), 2) << Cp932ToUtf8(IOPaneErrorText());
        info = std::make_unique<TIOInfo>(nullptr);
        info->show();
        info->resize(640, 300);
        info->SetColors(Qt::black, Qt::white);
        info->Host().Beeper = [this] { ++beeps; };
        // QTest presses the modifier keys themselves too: those are the list's.
        info->ForwardKey = [this](QKeyEvent* e) {
            if (e->key() != Qt::Key_Shift && e->key() != Qt::Key_Control) forwarded.push_back(e->key());
        };
        // The port is filled before the register is selected, so that the selection finds this
        // value. In bits, 0x0A51 gives 01 for MODE (ON), 00 for SPEED (LOW) and 0x0A5 for COUNT.
        SetPort(0x110, 0x0A51, 2);  // MODE 1, SPEED 0, COUNT 0xA5
        Select("CTRL");
        info->Redraw(true);
    }
    void TearDown() override {
        // The widget goes first, while the model and board set up by the base fixture still exist.
        info.reset();
        IoPaneTest::TearDown();
    }

    // The colour that covers most of a visible cell.
    QColor CellColour(int column, int row) {
        // Each pixel votes dark or light at grey level 128, and a tie counts as white. Glyph
        // strokes cover less of a cell than its background, so the result is the background
        // colour. Column and row count from the visible top left corner, without the scroll offset
        // that CellCentre takes off.
        const QSize c = info->CellSize();
        int dark = 0;
        int light = 0;
        for (int y = row * c.height(); y < (row + 1) * c.height(); ++y)
            for (int x = column * c.width(); x < (column + 1) * c.width(); ++x)
                (qGray(info->Image().pixel(x, y)) < 128 ? dark : light)++;
        return dark > light ? Qt::black : Qt::white;
    }
    // Takes pane coordinates and subtracts the scroll position to get a viewport point. With the
    // pane scrolled to column 4 and row 1, cell (11, 2) lies 7 cells across and 1 down, plus half
    // a cell each way.
    QPoint CellCentre(int column, int row) {
        const QSize c = info->CellSize();
        const IOPaneScrollState s = IOPaneScrollInfo();
        return {(column - s.Column) * c.width() + c.width() / 2, (row - s.Row) * c.height() + c.height() / 2};
    }
    // Press and release are both delivered before this returns, and the menu and dialog hooks
    // answer without waiting for a user, so a test can check the outcome right after the call.
    void Click(int column, int row, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(info->viewport(), button, Qt::NoModifier, CellCentre(column, row));
    }

    std::unique_ptr<TIOInfo> info;
    int beeps = 0;
    // Key codes the pane passed on through ForwardKey, in order of arrival; empty means that it
    // kept the key.
    std::vector<int> forwarded;
};

TEST_F(IoInfoTest, PaintsEachAttributeInItsColours) {
    ASSERT_EQ(IOPaneAttrAt(22, 2), kIOAttrHighlight);  // WR
    ASSERT_EQ(IOPaneAttrAt(24, 2), kIOAttrNormal);
    EXPECT_EQ(CellColour(22, 2), QColor(Qt::black));
    EXPECT_EQ(CellColour(23, 2), QColor(Qt::black));
    EXPECT_EQ(CellColour(24, 2), QColor(Qt::white));
    EXPECT_EQ(CellColour(11, 2), QColor(Qt::white));
    // The flag:S value held (ON at its column) is highlighted.
    const int on = ColumnOf(4, "ON");
    ASSERT_GT(on, 0);
    EXPECT_EQ(CellColour(on, 4), QColor(Qt::black));
    EXPECT_EQ(CellColour(on - 2, 4), QColor(Qt::white));

    // RD held down is drawn pressed (inverted); released outside, it reads nothing.
    const unsigned reads = PortReads();
    // Only the press is sent, so the button stays held and the pressed state can be seen. The read
    // count was taken beforehand to show that neither this nor the release outside touches the
    // port.
    QTest::mousePress(info->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(26, 2));
    EXPECT_EQ(IOPaneAttrAt(26, 2), kIOAttrPressed);
    EXPECT_EQ(CellColour(26, 2), QColor(Qt::black));
    QTest::mouseRelease(info->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(33, 6));
    EXPECT_EQ(PortReads(), reads);
    EXPECT_FALSE(IOPaneCapturing());

    // What the user sees, kept for a look.
    IOPaneSetFocus(true);
    // Redrawn with the keyboard in the pane so that the saved picture shows that state. The focus
    // is taken away again afterwards, before the colour checks go on.
    info->Redraw();
    const std::filesystem::path dir = std::filesystem::path(ORV_BUILD_DIR) / "artifacts";
    std::filesystem::create_directories(dir);
    info->grab().save(QString::fromStdString((dir / "io_info_register.png").string()));
    IOPaneSetFocus(false);
    info->Redraw();

    // Other colours repaint everything.
    info->SetColors(Qt::white, Qt::black);
    // With the two colours swapped, the highlighted WR cell turns from black to white and the
    // plain cell beside it from white to black.
    EXPECT_EQ(CellColour(22, 2), QColor(Qt::white));
    EXPECT_EQ(CellColour(24, 2), QColor(Qt::black));
}

// A value text with strokes at the glyphs' top and bottom shows whole, the
// underscore's row below the baseline included.
TEST_F(IoInfoTest, DrawsWholeGlyphs) {
    ASSERT_EQ(Load("$D : \"d\" = {\nR : \"r\" = {\n size byte;\n valid 0xFF, 0xFF;\n address 0x100;\n}, {\n"
                   " flag (1-0) \"F\" = 0 : \"_[]gjy|\", 1 : \"X\";\n};\n};\n"),
              1)
        << Cp932ToUtf8(IOPaneErrorText());
    // A port value of 0 makes the label with the tall and deep glyphs the held choice. It is
    // therefore drawn highlighted, with light strokes on a dark cell, which matches the white
    // passed to the glyph check.
    SetPort(0x100, 0, 1);
    Select("R");
    // The demo's window font.
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(12);
    info->SetFont(font);
    // The new font changes the cell size, so the image must be painted again before rows and
    // pixels are measured.
    info->Redraw(true);
    int row = 0;
    while (row < 20 && ColumnOf(row, "_[]gjy|") < 0) ++row;
    // The search stops at row 20, so a label that never appears fails here instead of looping on
    // or passing column -1 to the glyph check.
    ASSERT_LT(row, 20);
    ExpectWholeGlyphs(info->Image(), info->PaneFont(), info->CellSize(), ColumnOf(row, "_[]gjy|"), row, Qt::white,
                      kEdgeGlyphs, "I/O pane");
}

TEST_F(IoInfoTest, ShowsTheReaderErrorInPlaceOfTheGrid) {
    // The result of Load is not checked, since this text is meant to be refused and leave an error
    // for the pane to show.
    Load("R : \"r\" = {}, {};\n;");
    info->Redraw(true);
    EXPECT_EQ(CellColour(30, 4), QColor(Qt::white));
    // Counts dark pixels in the first 200 columns of the top text row. The threshold of 20 tells
    // drawn text from an empty row without tying the test to a wording or font.
    int dark = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < info->CellSize().height(); ++y) dark += qGray(info->Image().pixel(x, y)) < 128;
    EXPECT_GT(dark, 20) << "the error text on the first row";
    EXPECT_EQ(info->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(info->horizontalScrollBar()->maximum(), 0);
}

TEST_F(IoInfoTest, KeyRouting) {
    struct Case {
        const char* what;
        bool paneFocus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Whether the key should reach ForwardKey, and so the list, instead of being used up by
        // the pane.
        bool forwarded;
        bool focusAfter;
    };
    // Focus and the forwarded keys are reset for each case, but the selection carries over. The
    // last two rows need their order: the first Esc moves from the register to its group, and only
    // then does the second one leave the pane.
    const Case cases[] = {
        {"Tab takes the keyboard", false, Qt::Key_Tab, Qt::NoModifier, false, true},
        {"Tab gives it back", true, Qt::Key_Tab, Qt::NoModifier, false, false},
        {"Shift+Tab too", true, Qt::Key_Backtab, Qt::ShiftModifier, false, false},
        {"Ctrl+Tab is the window's", true, Qt::Key_Tab, Qt::ControlModifier, true, true},
        {"a character with the keyboard", true, Qt::Key_A, Qt::NoModifier, false, true},
        {"a character without it", false, Qt::Key_A, Qt::NoModifier, true, false},
        {"Down with the keyboard: next field", true, Qt::Key_Down, Qt::NoModifier, false, true},
        {"Down without it", false, Qt::Key_Down, Qt::NoModifier, true, false},
        {"Shift+Right scrolls", true, Qt::Key_Right, Qt::ShiftModifier, false, true},
        {"Enter in a register is the list's", true, Qt::Key_Return, Qt::NoModifier, true, true},
        {"F5 is the list's", true, Qt::Key_F5, Qt::NoModifier, true, true},
        {"Esc goes up to the group", true, Qt::Key_Escape, Qt::NoModifier, false, true},
        {"Esc at the top leaves the pane", true, Qt::Key_Escape, Qt::NoModifier, false, false},
    };
    for (const Case& c : cases) {
        IOPaneSetFocus(c.paneFocus);
        forwarded.clear();
        // The key goes straight to the widget, so the outcome depends on the pane's own focus flag
        // set above and not on which window Qt holds active.
        QTest::keyClick(info.get(), c.key, c.modifiers);
        EXPECT_EQ(!forwarded.empty(), c.forwarded) << c.what;
        EXPECT_EQ(IOPaneHasFocus(), c.focusAfter) << c.what;
    }
}

TEST_F(IoInfoTest, TheEditDialogLiesOverItsCellUnderScrolling) {
    info->resize(160, 120);  // the register view needs scrolling both ways
    info->horizontalScrollBar()->setValue(4);
    info->verticalScrollBar()->setValue(1);
    ASSERT_EQ(IOPaneScrollInfo().Column, 4);
    ASSERT_EQ(IOPaneScrollInfo().Row, 1);
    // Stands in for the popup and picks its first item, which for a click on the value leads on to
    // the edit dialog.
    info->Host().RunMenu = [](QMenu& menu, QPoint) { return menu.actions().value(0); };
    std::vector<std::function<void(IOinputDialog&)>> script;
    // Takes the place of the modal loop: it checks where the dialog opened, shows it, runs one
    // scripted step and returns the dialog's result. Each opening uses up one script entry, so a
    // case must push its entry before it clicks.
    info->Host().RunDialog = [&](IOinputDialog& d) {
        const QSize c = info->CellSize();
        // The value starts at pane column 11, row 2. After scrolling by 4 columns and 1 row it is
        // 7 cells across and 1 down in the viewport.
        const QPoint cell = info->viewport()->mapToGlobal(QPoint((11 - 4) * c.width(), (2 - 1) * c.height()));
        EXPECT_EQ(d.geometry().topLeft(), cell - QPoint(3, 3));
        EXPECT_EQ(d.width(), 5 * c.width()) << "two digits a byte and one more";
        EXPECT_EQ(d.Edit()->text(), "0A51");
        // The whole text is selected at the start, so typed digits replace the old value instead
        // of adding to it.
        EXPECT_EQ(d.Edit()->selectedText(), "0A51");
        EXPECT_EQ(d.Edit()->font().family(), info->PaneFont().family());
        d.show();
        script.front()(d);
        script.erase(script.begin());
        return d.result();
    };
    struct Case {
        const char* what;
        std::function<void(IOinputDialog&)> typing;
        int beeps;
        // Value the node should hold after the dialog closes; the port is not looked at here.
        uint32_t value;
    };
    const Case cases[] = {
        {"Esc", [](IOinputDialog& d) { QTest::keyClick(d.Edit(), Qt::Key_Escape); }, 0, 0x0A51},
        {"Up", [](IOinputDialog& d) { QTest::keyClick(d.Edit(), Qt::Key_Up); }, 0, 0x0A51},
        {"Down", [](IOinputDialog& d) { QTest::keyClick(d.Edit(), Qt::Key_Down); }, 0, 0x0A51},
        {"Enter",
         [](IOinputDialog& d) {
             QTest::keyClicks(d.Edit(), "1234");
             QTest::keyClick(d.Edit(), Qt::Key_Return);
         },
         0, 0x1234},
        {"Ctrl+Enter",
         [](IOinputDialog& d) {
             QTest::keyClicks(d.Edit(), "2222");
             QTest::keyClick(d.Edit(), Qt::Key_Return, Qt::ControlModifier);
         },
         0, 0x2222},
        {"a refused value beeps and the dialog stays",
         [](IOinputDialog& d) {
             QTest::keyClicks(d.Edit(), "1FFFFF");  // the sixth digit is over the limit
             EXPECT_EQ(d.Edit()->text(), "1FFFF");
             QTest::keyClick(d.Edit(), Qt::Key_Return);
             // 0x1FFFF needs 17 bits and the register holds 16, so Enter beeps once and the dialog
             // stays open. The shorter 33 is then taken as 0x0033.
             EXPECT_TRUE(d.isVisible()) << "more than the word holds";
             d.Edit()->setText("33");
             QTest::keyClick(d.Edit(), Qt::Key_Return);
             EXPECT_FALSE(d.isVisible());
         },
         1, 0x0033},
    };
    for (const Case& c : cases) {
        // An accepted case leaves its own value behind, while the dialog hook expects to find 0A51
        // at every opening.
        SelectedIONode().Value = 0x0A51;
        beeps = 0;
        script.push_back(c.typing);
        Click(11, 2);
        EXPECT_EQ(beeps, c.beeps) << c.what;
        EXPECT_EQ(SelectedIONode().Value, c.value) << c.what;
    }
}

TEST_F(IoInfoTest, TheLimitCountsCp932Bytes) {
    IOinputDialog d(nullptr, QPoint(0, 0), 5, QSize(8, 16), info->PaneFont(), "", 4, {});
    QTest::keyClicks(d.Edit(), "ab");
    // Inserted one at a time, so that refusing the second character leaves the first in place.
    // Each takes two bytes in CP932: 2 + 2 reaches the limit of 4, and another 2 would make 6.
    d.Edit()->insert(QString::fromUtf8("日"));
    d.Edit()->insert(QString::fromUtf8("本"));
    EXPECT_EQ(d.Edit()->text(), "ab" + QString::fromUtf8("日")) << "four bytes: the second character does not fit";
    // Text gives CP932 bytes, while the edit line itself holds Unicode.
    EXPECT_EQ(d.Text(), "ab" + Utf8ToCp932("日"));
}

TEST_F(IoInfoTest, PopupsGreyWhatDoesNotApply) {
    std::vector<std::pair<QString, bool>> items;
    // Records the items and chooses none, so opening the menu does not change the pane between
    // checks. Separators are skipped, so the indexes below count real items only.
    info->Host().RunMenu = [&](QMenu& menu, QPoint) -> QAction* {
        items.clear();
        for (QAction* a : menu.actions())
            if (!a->isSeparator()) items.emplace_back(a->text(), a->isEnabled());
        return nullptr;
    };
    const auto enabled = [&] {
        std::vector<bool> e;
        for (const auto& item : items) e.push_back(item.second);
        return e;
    };
    // MODE is current and has help: everything offered.
    Click(40, 12, Qt::RightButton);
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].first, QString::fromUtf8("説明文の表示(&H)"));
    EXPECT_EQ(items[5].first, QString::fromUtf8("ﾍﾟｰｼﾞ複写(&C)"));
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, true, true, true}));
    // SPEED has no help.
    Click(2, 5);
    // A left click on the SPEED row makes it the current field, which decides whether the help
    // item is enabled.
    Click(40, 12, Qt::RightButton);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, true, true, true, true, true}));
    // A text register offers only the page copy and the reload.
    Select("TXT");
    info->Redraw();
    Click(40, 12, Qt::RightButton);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false, false, true, true}));

    // The flag chooser marks the value the field holds.
    Select("CTRL");
    info->Redraw();
    std::vector<QString> checked;
    info->Host().RunMenu = [&](QMenu& menu, QPoint) -> QAction* {
        for (QAction* a : menu.actions())
            if (a->isChecked()) checked.push_back(a->text());
        // The third choice is TURBO. The check marks are collected before it is returned, so they
        // show the value held until then, LOW.
        return menu.actions().value(2);
    };
    Click(ColumnOf(5, "LOW"), 5);
    EXPECT_EQ(checked, std::vector<QString>{"LOW"});
    // SPEED sits in bits 3-2, so the mask is 0xC and choice 2 appears as 2 << 2 = 8.
    EXPECT_EQ(SelectedIONode().Value & 0xC, 0x8u) << "TURBO chosen";
    EXPECT_TRUE(IOPaneValueChanged());
}

TEST_F(IoInfoTest, PageCopyGoesToTheClipboardAsUnicode) {
    info->Host().RunMenu = [](QMenu& menu, QPoint) -> QAction* {
        // The item is found by the command number in its data, so the test does not depend on its
        // place or wording.
        for (QAction* a : menu.actions())
            if (a->data().toInt() == IOContextCopyPage) return a;
        return nullptr;
    };
    Click(40, 12, Qt::RightButton);
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(" 制御 (CTRL)"))) << text.toStdString();
    EXPECT_TRUE(text.contains("\r\n"));
}

}  // namespace
}  // namespace orv::ui
