// The I/O window's model: the register tree as a list, the selection that
// follows the cursor row, the window's commands, find over the register
// store, help lines and the divider's limits, against the simulated board.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/host_text.h"
#include "ioview/io_access.h"
#include "ioview/io_reader.h"
#include "ioview/io_state.h"
#include "ioview/io_store.h"
#include "ioview/io_tree_links.h"
#include "ioview/io_pane_test_support.h"
#include "views/frame/project_state.h"
#include "views/io/io_window_model.h"

namespace orv::views {
namespace {

using testing_support::IoPaneTest;

constexpr const char* kTree = R"IO(
$TOP : "トップ" = {
    $SUB : "サブ" = {
        REG : "レジスタ" = {
            size byte;
            valid 0xFF, 0xFF;
            address 0x100;
        }, {
            value (7-0) "V" = put : [%02x];
        };
        help = "REG の説明";
    };
    help = "SUB の説明", "二行目";
    STAT : "状態" = {
        size byte;
        valid 0xFF : NOREAD, 0;
        address 0x104;
    }, {
        value (7-0) "S" = put : [%02x];
    };
};
PLAIN : "平" = {
    size word;
    valid 0xFFFF, 0xFFFF;
    address 0x108;
}, {
    value (15-0) "W" = put : [%04x];
};
help = "PLAIN の説明";
%TXT : "文字" = { "A:", str(0, 4) };
)IO";

class IoWindowModelTest : public IoPaneTest {
protected:
    void SetUp() override {
        IoPaneTest::SetUp();
        Write(kTree);
        Open();
    }
    void TearDown() override {
        model.reset();
        IoPaneTest::TearDown();
    }
    void Write(const std::string& utf8) {
        std::ofstream(std::filesystem::path(dir_) / "ZVQV831.IO", std::ios::binary) << Utf8ToCp932(utf8);
    }
    // A window made as the frame makes it at start-up, 6 rows high.
    void Open() {
        model.reset();
        model = std::make_unique<IOWindowModel>();
        model->Position().Active = true;
        model->Resize(6, 40);
    }
    // The visible rows as the window draws them (UTF-8, trailing blanks cut).
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (uint16_t r = 0; r < model->Position().VisibleRows; ++r) {
            RowCells cells = model->PrepareRow(r);
            if (cells.attribute == kLineHidden) break;
            rows.push_back(Cp932ToUtf8(cells.text.substr(0, static_cast<size_t>(cells.textLength))));
        }
        return rows;
    }
    // Puts the cursor on a visible row and paints the window.
    void CursorTo(uint16_t row) {
        model->Position().CursorRow = row;
        Rows();
    }
    uint16_t CursorNode() { return model->NodeOfRow(model->Position().CursorItem()); }

    std::unique_ptr<IOWindowModel> model;
};

TEST_F(IoWindowModelTest, RowTexts) {
    // depth x kind x collapsed x help x mode x names/titles
    struct Case {
        const char* node;
        int mode;
        bool titles;
        bool expanded;
        const char* text;
    };
    const Case cases[] = {
        {"TOP", IORowTree, false, false, " + TOP"},
        {"TOP", IORowTree, false, true, " - TOP"},
        {"SUB", IORowTree, false, false, "  *+ SUB"},
        {"SUB", IORowTree, false, true, "  *- SUB"},
        {"SUB", IORowTree, true, false, "  *+ サブ"},
        {"REG", IORowTree, false, false, "      *REG"},
        {"STAT", IORowTree, false, false, "     STAT"},
        {"PLAIN", IORowTree, false, false, "  *PLAIN"},
        {"PLAIN", IORowTree, true, false, "  *平"},
        {"TXT", IORowTree, false, false, "   TXT"},
        {"SUB", IORowMember, false, true, " + SUB"},
        {"REG", IORowMember, false, false, "   REG"},
        {"SUB", IORowGroupHeader, false, false, "   SUB"},
        {"SUB", IORowGroupHeader, true, false, "   サブ"},
    };
    for (const Case& c : cases) {
        const uint16_t node = NodeNamed(c.node);
        IONodeRecord(node)->Collapsed = c.expanded ? 0 : 1;
        IoView().store.WindowState = c.titles ? kIOWindowShowTitles : 0;
        EXPECT_EQ(Cp932ToUtf8(FormatIONodeRow(node, c.mode)), c.text) << c.node << " mode " << c.mode;
    }
    EXPECT_EQ(FormatIONodeRow(0, IORowTree), "");
    EXPECT_EQ(FormatIONodeRow(IONodeCount() + 1, IORowTree), "");
}

TEST_F(IoWindowModelTest, ADeepRowWithALongTitleIsCutAtTheRowBuffer) {
    // 250 nested groups put the deepest name at column 503; its title is 60
    // two-byte characters.
    std::string file;
    for (int i = 0; i < 250; ++i) file += "$G" + std::to_string(i) + " : \"g\" = {\n";
    std::string title = "x";
    for (int i = 0; i < 60; ++i) title += "レ";
    file += "R : \"" + title + "\" = { size byte; }, { value (7-0) \"v\" = put : [%x]; };\n";
    for (int i = 0; i < 250; ++i) file += "};\n";
    Write(file);
    Open();
    ASSERT_EQ(model->Position().ItemCount, 1u) << Cp932ToUtf8(IOPaneErrorText());
    IoView().store.WindowState = kIOWindowShowTitles;
    const std::string row = FormatIONodeRow(NodeNamed("R"), IORowTree);
    EXPECT_EQ(row.size(), 510u) << "503 columns, x and three whole characters";
    EXPECT_EQ(row.substr(503), Utf8ToCp932("xレレレ"));
}

TEST_F(IoWindowModelTest, TheSelectionFollowsTheCursorRowAndReadsOnlyANewRegister) {
    model->SelectItem();  // TOP open
    CursorTo(1);
    model->SelectItem();  // SUB open
    ASSERT_EQ(Rows(), (std::vector<std::string>{" - TOP", "  *- SUB", "      *REG", "     STAT", "  *PLAIN", "   TXT"}));
    SetPort(0x100, 0x5A, 1);
    SetPort(0x108, 0x1234, 2);
    struct Step {
        const char* what;
        std::function<void()> act;
        unsigned reads;
        uint16_t selection;
        const char* header;  // the pane's first row (UTF-8)
        const char* data;    // the value shown on the pane's Data row, "" for none
    };
    const Step steps[] = {
        {"a group", [&] { CursorTo(0); }, 0, kIOSelectGroup, "    TOP", ""},
        {"a register", [&] { CursorTo(2); }, 1, kIOSelectRegister, " レジスタ (REG)", "5A"},
        {"the same again", [&] { CursorTo(2); }, 0, kIOSelectRegister, " レジスタ (REG)", "5A"},
        {"a register read only on request", [&] { CursorTo(3); }, 0, kIOSelectRegister, " 状態 (STAT)", "??"},
        {"a text register", [&] { CursorTo(5); }, 0, kIOSelectRegister, " A:1234", ""},
        {"a word register", [&] { CursorTo(4); }, 1, kIOSelectRegister, " 平 (PLAIN)", "1234"},
        {"the frame's refresh", [&] { model->Refresh(true); Rows(); }, 0, kIOSelectRegister, " 平 (PLAIN)", "1234"},
        {"a reload", [&] { model->RunCommand(kCmIOReload); Rows(); }, 1, kIOSelectRegister, " 平 (PLAIN)", "1234"},
    };
    for (const Step& s : steps) {
        const unsigned before = PortReads();
        s.act();
        EXPECT_EQ(PortReads() - before, s.reads) << s.what;
        EXPECT_EQ(IoView().pane.Selection, s.selection) << s.what;
        EXPECT_EQ(Row(0).substr(0, std::string(s.header).size()), s.header) << s.what;
        const std::string data = s.data;
        if (!data.empty()) {
            EXPECT_EQ(Row(2).substr(11, data.size()), data) << s.what;
        }
    }
    // The node selected last goes to the project file.
    EXPECT_EQ(Project().IOWindowState & kIOWindowNodeMask, NodeNamed("PLAIN"));
}

TEST_F(IoWindowModelTest, EnterAndDoubleClickOpenAndCloseGroups) {
    EXPECT_EQ(model->Position().ItemCount, 3u);
    model->SelectItem();  // Enter on TOP
    EXPECT_EQ(model->Position().ItemCount, 5u);
    model->SelectRow(1);  // double click on SUB
    EXPECT_EQ(model->Position().ItemCount, 6u);
    model->SelectRow(2);  // a register: nothing
    EXPECT_EQ(model->Position().ItemCount, 6u);
    model->SelectRow(9);  // below the rows
    EXPECT_EQ(model->Position().ItemCount, 6u);
    model->SelectItem();  // Enter on TOP again closes it with its members
    EXPECT_EQ(model->Position().ItemCount, 3u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{" + TOP", "  *PLAIN", "   TXT"}));
}

TEST_F(IoWindowModelTest, ReloadKeepsTheSelectedNodeOnTop) {
    model->SelectItem();
    CursorTo(1);
    model->SelectItem();
    CursorTo(3);  // STAT
    ASSERT_EQ(CursorNode(), NodeNamed("STAT"));
    model->RunCommand(kCmIOReload);
    // The groups around it are opened again (SUB, closed by the new load, stays closed).
    EXPECT_EQ(model->Position().TopItem, 2);
    EXPECT_EQ(model->Position().PrevTopItem, 2);
    EXPECT_EQ(model->Position().CursorRow, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"     STAT", "  *PLAIN", "   TXT"}));
    EXPECT_EQ(Row(0).substr(0, 14), " 状態 (STAT)");

    // A new start (the project file's state) puts the cursor on it too;
    // here every row fits, so the list starts at the top.
    Open();
    EXPECT_EQ(CursorNode(), NodeNamed("STAT"));
    EXPECT_EQ(Rows()[model->Position().CursorRow], "     STAT");

    // A broken file: no rows, nothing selected, the error in the pane.
    Write("R : \"r\" = {}, {};\n;");
    model->RunCommand(kCmIOReload);
    EXPECT_EQ(model->Position().ItemCount, 0u);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(IoView().pane.Selection, kIOSelectNone);
    EXPECT_EQ(Cp932ToUtf8(IOPaneErrorText()), "ZVQV831.IO:2: 記述が誤っています");
}

TEST_F(IoWindowModelTest, NamesOrTitlesSurviveInTheProjectState) {
    auto checked = [&](uint16_t id) {
        for (const MenuCommand& c : model->Commands())
            if (c.action == id) return c.checked;
        return false;
    };
    EXPECT_TRUE(checked(kCmIOShowNames));
    model->RunCommand(kCmIOShowTitles);
    EXPECT_TRUE(checked(kCmIOShowTitles));
    EXPECT_FALSE(checked(kCmIOShowNames));
    EXPECT_EQ(Rows().front(), " + トップ");
    EXPECT_EQ(Project().IOWindowState & kIOWindowShowTitles, kIOWindowShowTitles);
    Open();
    EXPECT_EQ(Rows().front(), " + トップ") << "a new window takes the project's choice";
    model->RunCommand(kCmIOShowNames);
    EXPECT_EQ(Rows().front(), " + TOP");
    EXPECT_EQ(Project().IOWindowState & kIOWindowShowTitles, 0);
}

TEST_F(IoWindowModelTest, HelpCommandIsEnabledForANodeWithHelp) {
    auto helpEnabled = [&] {
        for (const MenuCommand& c : model->Commands())
            if (c.action == kCmIOShowHelp) return c.enabled;
        return false;
    };
    const std::vector<MenuCommand> menu = model->Commands();
    // Menu 4106: names and titles, then help, then the reload, apart.
    ASSERT_EQ(menu.size(), 6u);
    EXPECT_EQ(Cp932ToUtf8(menu[0].text), "略称(&N)");
    EXPECT_EQ(Cp932ToUtf8(menu[1].text), "名称(&T)");
    EXPECT_EQ(menu[2].action, 0) << "a separator";
    EXPECT_EQ(Cp932ToUtf8(menu[3].text), "説明文の表示(&H)");
    EXPECT_EQ(menu[4].action, 0) << "a separator";
    EXPECT_EQ(Cp932ToUtf8(menu[5].text), "定義ﾌｧｲﾙの読込み(&L)");
    EXPECT_FALSE(helpEnabled()) << "nothing selected yet";
    CursorTo(0);  // TOP: no help
    EXPECT_FALSE(helpEnabled());
    CursorTo(1);  // PLAIN
    ASSERT_TRUE(helpEnabled());
    IOHelpRequest help;
    ASSERT_TRUE(model->NodeHelp(help));
    EXPECT_EQ(help.Caption, "PLAIN");
    EXPECT_EQ(help.Anchor.Column, 6);
    EXPECT_EQ(help.Anchor.Row, 3);
    EXPECT_EQ(help.Width, Utf8ToCp932("PLAIN の説明").size() + 1);
    EXPECT_EQ(help.Height, 2);
    EXPECT_EQ(IOHelpLines(help.HelpOffset, 1), std::vector<std::string>{Utf8ToCp932("PLAIN の説明")});
}

TEST_F(IoWindowModelTest, HelpLinesStopAtTheirCountAndAtAStandingError) {
    const IONode& sub = *IONodeRecord(NodeNamed("SUB"));
    ASSERT_EQ(sub.HelpLineCount, 2);
    EXPECT_EQ(IOHelpLines(sub.HelpOffset, 2),
              (std::vector<std::string>{Utf8ToCp932("SUB の説明"), Utf8ToCp932("二行目")}));
    EXPECT_EQ(IOHelpLines(sub.HelpOffset, 1).size(), 1u);
    EXPECT_EQ(IOHelpLines(sub.HelpOffset, 9).size(), 2u) << "the text ends first";

    // A help popup still open when a reload fails: the reader's error
    // stands, and the old offset reads nothing.
    const uint32_t offset = sub.HelpOffset;
    Write("R : \"r\" = {}, {};\n;");
    model->RunCommand(kCmIOReload);
    ASSERT_EQ(Cp932ToUtf8(IOPaneErrorText()), "ZVQV831.IO:2: 記述が誤っています");
    EXPECT_TRUE(IOHelpLines(offset, 2).empty());
}

TEST_F(IoWindowModelTest, FindRevealsARegisterInClosedGroupsWithoutSelectingOnTheWay) {
    CursorTo(1);  // PLAIN, read on selection
    const unsigned reads = PortReads();
    const uint16_t selected = SelectedIONodeIndex();
    EXPECT_EQ(model->FindLineCount(), IONodeCount() + 1u);
    EXPECT_EQ(model->FindStartLine(true), NodeNamed("PLAIN") + 1);
    EXPECT_EQ(model->FindStartLine(false), NodeNamed("PLAIN") - 1);
    // A search for "REG" from the start walks every node.
    uint32_t found = 0;
    for (uint32_t node = 1; node < model->FindLineCount() && !found; ++node)
        if (model->FindLineText(node).find("REG") != std::string::npos) found = node;
    EXPECT_EQ(model->FindLineText(model->FindLineCount()), "") << "bounded by this file's nodes";
    ASSERT_EQ(found, NodeNamed("REG"));
    EXPECT_EQ(PortReads(), reads) << "line texts read nothing";
    EXPECT_EQ(SelectedIONodeIndex(), selected) << "line texts select nothing";
    EXPECT_EQ(model->Position().ItemCount, 3u);

    model->RevealFoundNode(found);
    EXPECT_EQ(model->Position().ItemCount, 6u);
    EXPECT_EQ(CursorNode(), found);
    Rows();
    EXPECT_EQ(SelectedIONodeIndex(), found);
    EXPECT_EQ(PortReads(), reads + 1);

    // From the first node a backward search has nowhere to go.
    model->Position().TopItem = 0;
    model->Position().CursorRow = 0;
    EXPECT_EQ(model->FindStartLine(false), -1);
}

TEST_F(IoWindowModelTest, FindStopsAtTheNodesOfTheFileLoadedNow) {
    // A smaller file after a larger one leaves records behind its nodes.
    Write("A : \"a\" = { size byte; }, { value (7-0) \"v\" = put : [%x]; };");
    model->RunCommand(kCmIOReload);
    EXPECT_EQ(model->FindLineCount(), 2u);
    EXPECT_EQ(model->FindLineText(2), "");
    EXPECT_GE(IONodeHighWater(), 6);
}

TEST(IoTreeWidth, ClampedToTheLimits) {
    struct Case {
        int stored, client, average, scrollBar, width;
    };
    for (const Case c : {Case{0, 800, 8, 16, 240}, Case{300, 800, 8, 16, 300}, Case{10, 800, 8, 16, 40},
                         Case{790, 800, 8, 16, 744}, Case{0, 200, 8, 16, 144}, Case{120, 60, 8, 16, 40}}) {
        EXPECT_EQ(IOTreeWidthFor(c.stored, c.client, c.average, c.scrollBar), c.width)
            << c.stored << " in " << c.client;
    }
    const IOSplitLimits limits = IOTreeWidthLimits(800, 8, 16);
    EXPECT_EQ(limits.Minimum, 40);
    EXPECT_EQ(limits.Maximum, 744);
}

}  // namespace
}  // namespace orv::views
