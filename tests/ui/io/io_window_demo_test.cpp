// The I/O window on the demo, end to end: the real engine, the simulated
// board with its echo and counter devices, the definition file that ships
// next to the programs, and the window driven as a user drives it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStyle>
#include <QTest>

#include "engine/host/host_text.h"
#include "ioview/pane/io_pane.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/status_bar.h"
#include "ui/io/io_help.h"
#include "ui/io/io_info.h"
#include "ui/io/io_input_dialog.h"
#include "ui/io/io_window.h"
#include "support/port_values.h"
#include "ui/support/demo_frame_test.h"
#include "ui/windows/cmd_window.h"
#include "views/frame/window_kind.h"
#include "zelsim/simulator.h"

namespace orv::ui::testing {
namespace {

class DemoIOWindow : public DemoFrameTest {
protected:
    void SetUp() override {
        DemoFrameTest::SetUp();
        sim_ = &zelsim::Simulator::instance();
    }

    void Type(VQ_Frame& frame, const QString& line) {
        TCMDWindow& command = *frame.CommandWindow();
        frame.Client()->setActiveSubWindow(&command);
        QTest::keyClicks(command.Grid(), line);
        QTest::keyClick(command.Grid(), Qt::Key_Return);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
    }

    // --- the tree -----------------------------------------------------------------
    // The list row showing a node's name, -1 when it is not visible.
    int RowOf(TIOWindow& w, const std::string& name) {
        const views::ListPosition& p = w.Position();
        for (int r = 0; r < p.VisibleRows && static_cast<uint64_t>(p.TopItem + r) < p.ItemCount; ++r) {
            std::string text;
            w.Model().LineText(static_cast<uint64_t>(p.TopItem + r), text);
            const size_t at = text.find_first_not_of(" *+-");
            if (at != std::string::npos && text.substr(at) == name) return r;
        }
        return -1;
    }
    std::string Dump(TIOWindow& w) {
        const views::ListPosition& p = w.Position();
        std::string out = "items " + std::to_string(p.ItemCount) + " top " + std::to_string(p.TopItem) + " rows " +
                          std::to_string(p.VisibleRows) + " error " + Cp932ToUtf8(IOPaneErrorText()) + " grid " +
                          std::to_string(w.Grid()->width()) + "x" + std::to_string(w.Grid()->height()) + " win " +
                          std::to_string(w.width()) + "x" + std::to_string(w.height()) + " min " +
                          std::to_string(w.isMinimized()) + " vis " + std::to_string(w.isVisible()) + " cell " +
                          std::to_string(w.CellHeight()) + " rows " + std::to_string(w.Rows()) + " splitter " +
                          std::to_string(w.Divider().width()) + "x" + std::to_string(w.Divider().height()) + " sizes " +
                          std::to_string(w.Divider().sizes().value(0)) + "," + std::to_string(w.Divider().sizes().value(1)) +
                          " widget " + std::to_string(w.widget() == &w.Divider()) + "\n";
        for (uint64_t i = 0; i < p.ItemCount; ++i) {
            std::string text;
            w.Model().LineText(i, text);
            out += Cp932ToUtf8(text) + "\n";
        }
        return out;
    }
    QPoint RowPoint(TIOWindow& w, int row) { return {w.CellWidth() * 4, row * w.CellHeight() + w.CellHeight() / 2}; }
    void OpenGroup(TIOWindow& w, const std::string& name) {
        const int row = RowOf(w, name);
        ASSERT_GE(row, 0) << name << "\n" << Dump(w);
        QTest::mouseDClick(w.Grid(), Qt::LeftButton, Qt::NoModifier, RowPoint(w, row));
    }
    void Choose(TIOWindow& w, const std::string& name) {
        const int row = RowOf(w, name);
        ASSERT_GE(row, 0) << name;
        QTest::mouseClick(w.Grid(), Qt::LeftButton, Qt::NoModifier, RowPoint(w, row));
    }

    // --- the pane -------------------------------------------------------------------
    QPoint CellPoint(TIOInfo& pane, int column, int row) {
        const QSize c = pane.CellSize();
        const IOPaneScrollState s = IOPaneScrollInfo();
        return {(column - s.Column) * c.width() + c.width() / 2, (row - s.Row) * c.height() + c.height() / 2};
    }
    void Click(TIOInfo& pane, int column, int row) {
        QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(pane, column, row));
    }
    void DoubleClick(TIOInfo& pane, int column, int row) {
        QTest::mouseDClick(pane.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(pane, column, row));
    }
    std::string PaneRow(int row) { return Cp932ToUtf8(IOPaneRowText(row)); }
    int ColumnOf(int row, const std::string& utf8) {
        const size_t at = IOPaneRowText(row).find(Utf8ToCp932(utf8));
        return at == std::string::npos ? -1 : static_cast<int>(at);
    }
    int RowWith(const std::string& utf8) {
        for (int r = 0; r < IOPaneUsedHeight(); ++r)
            if (ColumnOf(r, utf8) >= 0) return r;
        return -1;
    }
    uint32_t Port(uint32_t address, unsigned size) { return orv::testing::PortValue(*sim_, address, size); }
    void SetPort(uint32_t address, uint32_t value, unsigned size) {
        orv::testing::SetPortValue(*sim_, address, value, size);
    }
    unsigned PortReads() { return sim_->callCount(zelsim::ZelFn::InIo); }

    zelsim::Simulator* sim_ = nullptr;
};

TEST_F(DemoIOWindow, EditWriteReadAndHelpOnTheDemoBoard) {
    bool checked = false;
    int treeWidth = 0;
    WhenFrameReady([&](VQ_Frame& frame) {
        // init.mcr has loaded the demo.
        ASSERT_TRUE(Loaded(frame));
        auto* w = dynamic_cast<TIOWindow*>(frame.WindowOf(kWindowIO));
        ASSERT_NE(w, nullptr);
        // Ctrl+Alt+I in the code window brings the I/O window up; the Tab
        // that X11 gives the key as its character is not typed there.
        TVQWindow* code = frame.WindowOf(kWindowCode);
        frame.Client()->setActiveSubWindow(code);
        const QString status = frame.StatusBar()->StatusText();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier, "\t");
        QApplication::sendEvent(code->Grid(), &press);
        EXPECT_EQ(frame.ActiveWindow(), w);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }, 20));
        for (int i = 0; i < 5; ++i) ticks_.Tick();
        EXPECT_EQ(frame.StatusBar()->StatusText().toStdString(), status.toStdString()) << "no status from a Tab";
        w->showNormal();
        w->resize(900, 420);
        QApplication::processEvents();
        // A fresh project file keeps no width: about 30 characters, also
        // when the window was laid out narrower while the frame made it.
        EXPECT_EQ(w->TreeWidth(), 30 * w->CellWidth());
        // Menu 4106 once, in its order, ahead of the window's own items.
        QStringList items;
        for (QAction* a : w->ObjectMenu()->actions()) items << (a->isSeparator() ? "-" : a->text());
        EXPECT_EQ(items.mid(0, 7).join("|"),
                  QString::fromUtf8("略称(&N)|名称(&T)|-|説明文の表示(&H)|-|定義ﾌｧｲﾙの読込み(&L)|-"));
        EXPECT_EQ(items.count(QString::fromUtf8("略称(&N)")), 1) << items.join("|").toStdString();
        TIOInfo& pane = w->Pane();
        TIOPaneHost& host = pane.Host();
        int beeps = 0;
        host.Beeper = [&] { ++beeps; };
        std::vector<std::function<QAction*(QMenu&)>> menus;
        host.RunMenu = [&](QMenu& menu, QPoint) -> QAction* {
            if (menus.empty()) return nullptr;
            auto pick = menus.front();
            menus.erase(menus.begin());
            return pick(menu);
        };
        const auto first = [](QMenu& m) { return m.actions().value(0); };
        std::vector<std::function<void(IOinputDialog&)>> typing;
        host.RunDialog = [&](IOinputDialog& d) {
            d.show();
            if (typing.empty()) {
                QTest::keyClick(d.Edit(), Qt::Key_Escape);
            } else {
                typing.front()(d);
                typing.erase(typing.begin());
            }
            return d.result();
        };

        // The serial interface's mode register: a flag chosen, a bit
        // double-clicked, then WR.
        OpenGroup(*w, "SERIAL");
        Choose(*w, "ASIM0");
        ASSERT_NE(PaneRow(0).find("(ASIM0)"), std::string::npos) << PaneRow(0);
        EXPECT_EQ(PaneRow(2).substr(11, 2), "00");
        const int ps = RowWith("PS");
        ASSERT_GT(ps, 0);
        menus.push_back([](QMenu& m) { return m.actions().value(2); });  // 奇数
        Click(pane, ColumnOf(ps, "なし"), ps);
        EXPECT_EQ(PaneRow(2).substr(11, 2), "20");
        Click(pane, 2, RowWith("TXE"));                                 // TXE current
        DoubleClick(pane, 37, 2);                                        // bit 7
        EXPECT_EQ(PaneRow(2).substr(11, 2), "A0");
        EXPECT_TRUE(IOPaneValueChanged());
        EXPECT_EQ(Port(0x0600, 1), 0u) << "nothing written before WR";
        Click(pane, 22, 2);
        EXPECT_EQ(Port(0x0600, 1), 0xA0u);
        EXPECT_EQ(PaneRow(2).substr(11, 2), "A0") << "the value read back";
        EXPECT_FALSE(IOPaneValueChanged());
        SaveArtifact(frame, "io-window-serial.png");

        // Changed on the board: RD shows it.
        SetPort(0x0600, 0x0C, 1);
        EXPECT_EQ(PaneRow(2).substr(11, 2), "A0");
        Click(pane, 26, 2);
        EXPECT_EQ(PaneRow(2).substr(11, 2), "0C");

        // The error status is cleared by reading: selecting it reads nothing.
        unsigned reads = PortReads();
        Choose(*w, "ASIS0");
        EXPECT_EQ(PortReads(), reads);
        EXPECT_EQ(PaneRow(2).substr(11, 2), "??");

        // The console port: WR reaches the echo log.
        OpenGroup(*w, "SIM");
        Choose(*w, "ECHO");
        sim_->ports().ClearEchoLog();
        menus.push_back(first);
        typing.push_back([](IOinputDialog& d) {
            QTest::keyClicks(d.Edit(), "4F");
            QTest::keyClick(d.Edit(), Qt::Key_Return);
        });
        Click(pane, 11, 2);
        EXPECT_EQ(sim_->ports().EchoLog(), "") << "nothing written before WR";
        Click(pane, 22, 2);
        EXPECT_EQ(sim_->ports().EchoLog(), "O");

        // The address dialog: Cancel reads nothing; a new address is read at once.
        reads = PortReads();
        menus.push_back(first);
        Click(pane, 12, 1);  // cancelled (nothing typed)
        EXPECT_EQ(PortReads(), reads);
        EXPECT_EQ(PaneRow(1).substr(11, 8), "00000F00");
        SetPort(0x0E02, 0x5A, 4);
        menus.push_back(first);
        typing.push_back([](IOinputDialog& d) {
            QTest::keyClicks(d.Edit(), "E02");
            QTest::keyClick(d.Edit(), Qt::Key_Return);
        });
        Click(pane, 12, 1);
        EXPECT_EQ(PortReads(), reads + 1);
        EXPECT_EQ(PaneRow(1).substr(11, 8), "00000E02");
        EXPECT_EQ(PaneRow(2).substr(11, 8), "0000005A");

        // The counter is read only by RD, also after the target stopped.
        Choose(*w, "COUNTER");
        EXPECT_EQ(PaneRow(2).substr(11, 8), "????????");
        Click(pane, 26, 2);
        const std::string before = PaneRow(2).substr(11, 8);
        EXPECT_NE(before, "????????");
        reads = PortReads();
        Type(frame, "BP .demo.c:25");
        Type(frame, "G");
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && engine_.ProgramCounter() == 0x1058; }));
        EXPECT_EQ(PortReads(), reads) << "the refresh after the stop";
        EXPECT_EQ(PaneRow(2).substr(11, 8), before);
        frame.Client()->setActiveSubWindow(w);
        Click(pane, 26, 2);
        EXPECT_NE(PaneRow(2).substr(11, 8), before);

        // Help: closed, then opened again where it was left.
        Choose(*w, "ECHO");
        w->CmShowHelp();
        TIOHelp& help = w->HelpPopup();
        ASSERT_TRUE(help.isVisible());
        EXPECT_EQ(help.windowTitle(), "ECHO");
        SaveArtifact(help, "io-help.png");
        help.move(help.pos() + QPoint(40, 30));
        const QPoint left = help.pos();
        help.close();
        EXPECT_FALSE(help.isVisible());
        EXPECT_EQ(help.HelpOffset(), 0u);
        w->CmShowHelp();
        EXPECT_TRUE(help.isVisible());
        EXPECT_EQ(help.pos(), left);
        // A reload hides it and forgets what it showed.
        w->CmReload();
        EXPECT_FALSE(help.isVisible());
        EXPECT_EQ(help.HelpOffset(), 0u);

        // Tab moves the keyboard from the tree to the pane and back; Ctrl+Tab
        // is the frame's next window.
        QTest::mouseClick(w->Grid(), Qt::LeftButton, Qt::NoModifier, RowPoint(*w, 0));
        ASSERT_FALSE(IOPaneHasFocus());
        QTest::keyClick(w->Grid(), Qt::Key_Tab);
        EXPECT_TRUE(IOPaneHasFocus());
        QTest::keyClick(&pane, Qt::Key_Tab);
        EXPECT_FALSE(IOPaneHasFocus());

        // Find (upwards from the SIM group's registers) opens the two closed
        // groups around a register and selects it: the one register is read,
        // none of the nodes passed on the way.
        frame.TextRequests().findText = [](bool& backward) {
            backward = true;
            return std::string("TM1CNT");
        };
        reads = PortReads();
        w->CmFind();
        const int found = RowOf(*w, "TM1CNT");
        ASSERT_GE(found, 0) << Dump(*w);
        EXPECT_EQ(w->Position().CursorRow, found);
        EXPECT_NE(PaneRow(0).find("(TM1CNT)"), std::string::npos) << PaneRow(0);
        EXPECT_EQ(PortReads(), reads + 1);

        // Titles and the divider are kept for the next start.
        // Titles from the window's menu.
        for (QAction* a : w->ObjectMenu()->actions())
            if (a->data().toInt() == views::kCmIOShowTitles) a->trigger();
        ASSERT_TRUE(w->IOModel().ShowsTitles());
        QSplitterHandle* handle = w->Divider().handle(1);
        ASSERT_NE(handle, nullptr);
        const auto drag = [&](int dx) {
            const QPoint grip(handle->width() / 2, handle->height() / 2);
            QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
            QTest::mouseMove(handle, grip + QPoint(dx, 0));
            QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip + QPoint(dx, 0));
        };
        // Far left and far right stop at the limits: 5 characters from the
        // left edge, a scroll bar and 5 characters from the right one.
        const int client = w->Divider().width();
        const int average = w->CellWidth();
        const int scrollBar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        drag(-2000);
        EXPECT_EQ(w->TreeWidth(), 5 * average);
        EXPECT_EQ(w->IOModel().StoredTreeWidth(), 5 * average);
        drag(2000);
        EXPECT_EQ(w->TreeWidth(), client - 4 - scrollBar - 5 * average);
        drag(-(client - 270));
        treeWidth = w->TreeWidth();
        EXPECT_EQ(w->IOModel().StoredTreeWidth(), treeWidth);
        EXPECT_GT(treeWidth, 5 * average);
        SaveArtifact(frame, "io-window-titles.png");
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(StartBesideDefinitions(), services_, engine_), 0);
    ASSERT_TRUE(checked);

    bool again = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }, 300));
        auto* w = dynamic_cast<TIOWindow*>(frame.WindowOf(kWindowIO));
        ASSERT_NE(w, nullptr);
        std::string text;
        w->Model().LineText(0, text);
        EXPECT_NE(Cp932ToUtf8(text).find("割り込み"), std::string::npos) << Cp932ToUtf8(text);
        EXPECT_EQ(w->TreeWidth(), treeWidth);
        // The font command's font is the pane's too, also when the window
        // must first grow to hold a row of it.
        w->showNormal();
        for (const int height : {420, 30}) {
            w->resize(600, height);
            QFont font = w->WindowFont();
            font.setPointSize(font.pointSize() + 3);
            w->SetFont(font);
            EXPECT_EQ(w->Pane().PaneFont().toString().toStdString(), w->WindowFont().toString().toStdString()) << height;
        }
        again = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(StartBesideDefinitions(), services_, engine_), 0);
    EXPECT_TRUE(again);
}

}  // namespace
}  // namespace orv::ui::testing
