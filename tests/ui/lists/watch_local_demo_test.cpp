// The Watch and Local windows on the demo with the real engine and the
// simulated probe: watches added from the command window and through the
// add-watch dialog show at a stop in record(), a watch opens to its members
// and stays open with new values at the next stop, Ctrl+W and Ctrl+I act on
// a member line, Delete takes one watch; the Local window shows record()'s
// argument and its offset column after F9; while the target runs the Watch
// window shows only the running-target line and every command is refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "engine/session_state.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/status_bar.h"
#include "ui/dialogs/dialog_requests.h"
#include "ui/lists/watch_window.h"
#include "ui/support/demo_frame_test.h"
#include "ui/support/scripted_dialogs.h"
#include "ui/windows/code_window.h"
#include "views/frame/window_kind.h"

namespace orv::ui::testing {
namespace {

class WatchLocalDemo : public DemoFrameTest {
protected:
    void SetUp() override {
        DemoFrameTest::SetUp();
        services_.dialogs = &answers_;
    }
    // (Activating a window stops a running target.)
    static void Key(VQ_Frame& frame, TSubWindow& w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        if (frame.Client()->activeSubWindow() != &w) frame.Client()->setActiveSubWindow(&w);
        QTest::keyClick(w.Grid(), key, mods);
    }
    static void CursorTo(VQ_Frame& frame, TTreeWindow& w, int item) {
        for (int i = 0; i < 40 && static_cast<int>(w.Position().CursorItem()) > item; ++i) Key(frame, w, Qt::Key_Up);
        for (int i = 0; i < 40 && static_cast<int>(w.Position().CursorItem()) < item; ++i) Key(frame, w, Qt::Key_Down);
        ASSERT_EQ(static_cast<int>(w.Position().CursorItem()), item);
    }
    static int LineWith(const TTreeWindow& w, const std::string& text) {
        for (int i = 0; i < w.Tree().LineCount(); ++i)
            if (w.Tree().Line(i).find(text) != std::string::npos) return i;
        return -1;
    }
    static std::string Lines(const TTreeWindow& w) {
        std::string all;
        for (int i = 0; i < w.Tree().LineCount(); ++i) all += w.Tree().Line(i) + "\n";
        return all;
    }
    std::string Output() {
        std::string all;
        for (int row = 0; row < engine_.ScreenRows(); ++row) all += engine_.RowText(row) + "\n";
        return all;
    }
    static void Mouse(QWidget* grid, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, grid->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(grid, &event);
    }
    int Beeps() { return host_.services().beeps; }
    // Ctrl+I on a tree window's cursor line opens an Inspect window below
    // that line at the text's left edge (moved left or up only as far as
    // it must to stay inside the client).
    void InspectBelowCursorLine(VQ_Frame& frame, TTreeWindow& from) {
        const int before = frame.InspectWindowCount();
        const QPoint wanted = from.Grid()->mapTo(frame.Client()->viewport(),
                                                 QPoint(0, (from.Position().CursorRow + 1) * from.CellHeight()));
        Key(frame, from, Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && frame.InspectWindowCount() == before + 1; }, 50));
        TVQWindow* inspect = frame.WindowOf(kWindowInspect);
        ASSERT_NE(inspect, nullptr);
        const QRect g = inspect->geometry();
        const QSize client = frame.Client()->viewport()->size();
        EXPECT_TRUE(g.left() == wanted.x() || (g.left() < wanted.x() && g.left() + g.width() == client.width()))
            << g.left() << " wanted " << wanted.x();
        EXPECT_TRUE(g.top() == wanted.y() || (g.top() < wanted.y() && g.top() + g.height() == client.height()))
            << g.top() << " wanted " << wanted.y();
        EXPECT_GT(wanted.y(), 0);
    }
    TypedAnswers answers_;
};

TEST_F(WatchLocalDemo, WatchesAndLocalsFollowTheDemo) {
    RunProgram([&](VQ_Frame& frame) {
        // init.mcr has loaded the demo.
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && S().syscalls.SystemCallEntry != 0; }, 300));
        auto* watch = dynamic_cast<TWatchWindow*>(frame.WindowOf(kWindowWatch));
        auto* local = dynamic_cast<TLocalWindow*>(frame.WindowOf(kWindowLocal));
        ASSERT_NE(watch, nullptr);
        ASSERT_NE(local, nullptr);
        EXPECT_EQ(watch->GetClassName(), QStringLiteral("WatchWindow"));
        EXPECT_EQ(local->GetClassName(), QStringLiteral("LocalWindow"));
        watch->showNormal();
        local->showNormal();
        frame.Client()->CmTile();
        QApplication::processEvents();

        // W of the global struct from the command window; a stop in record().
        TypeCommand(frame, QStringLiteral("W ?probe"));
        TypeCommand(frame, QStringLiteral("BP .demo.c:26"));
        TCODEWindow& code = *frame.CurrentCodeWindow();
        frame.Client()->setActiveSubWindow(&code);
        QTest::keyClick(code.Grid(), Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && watch->Tree().LineCount() > 0; }))
            << Idle() << engine_.TargetRunning() << " " << watch->Tree().LineCount() << " " << Output();
        ASSERT_EQ(watch->Tree().LineCount(), 1) << Lines(*watch);
        EXPECT_EQ(watch->Tree().Line(0).substr(0, 25), " 1|+(struct sensor )probe") << Lines(*watch);

        // Ins: the add-watch dialog comes back after each expression taken,
        // until it is cancelled; the cursor stands on the newest watch.
        answers_.answers = {QStringLiteral("ticks"), QStringLiteral("mode")};
        Key(frame, *watch, Qt::Key_Insert);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        EXPECT_EQ(answers_.asked, (std::vector<int>{kDlgExpression, kDlgExpression, kDlgExpression}));
        ASSERT_EQ(watch->Tree().LineCount(), 3) << Lines(*watch);
        EXPECT_EQ(watch->Tree().Line(1).substr(0, 16), " 2| (int )ticks ") << Lines(*watch);
        EXPECT_EQ(watch->Tree().Line(2).substr(0, 17), " 3| (uchar )mode ") << Lines(*watch);
        EXPECT_EQ(watch->Position().CursorItem(), 2u);

        // Enter on probe's line opens it to its three members.
        CursorTo(frame, *watch, 0);
        Key(frame, *watch, Qt::Key_Return);
        ASSERT_EQ(watch->Tree().LineCount(), 6) << Lines(*watch);
        EXPECT_EQ(watch->Tree().Line(0).substr(0, 25), " 1|-(struct sensor )probe") << Lines(*watch);
        const int levelLine = LineWith(*watch, "      level = 100");
        ASSERT_GT(levelLine, 0) << Lines(*watch);
        SaveArtifact(frame, "watch-local-open.png");

        // Ctrl+W on a watch's own line beeps; on the member line it adds
        // the member's expression as watch 4.
        int beeps = Beeps();
        Key(frame, *watch, Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(Beeps(), beeps + 1);
        EXPECT_EQ(watch->Tree().LineCount(), 6);
        CursorTo(frame, *watch, levelLine);
        Key(frame, *watch, Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && watch->Tree().LineCount() == 7; }, 50)) << Lines(*watch);
        EXPECT_EQ(watch->Tree().Line(6).find(" 4|"), 0u) << Lines(*watch);
        EXPECT_NE(watch->Tree().Line(6).find("probe.level = 100"), std::string::npos) << Lines(*watch);

        // Delete on a member line beeps and deletes nothing.
        CursorTo(frame, *watch, levelLine);
        beeps = Beeps();
        Key(frame, *watch, Qt::Key_Delete);
        EXPECT_EQ(Beeps(), beeps + 1);
        EXPECT_EQ(watch->Tree().LineCount(), 7);

        // Ctrl+I on the member line opens an Inspect window on probe.level,
        // below the cursor line.
        InspectBelowCursorLine(frame, *watch);
        TVQWindow* inspect = frame.WindowOf(kWindowInspect);
        ASSERT_NE(inspect, nullptr);
        EXPECT_NE(inspect->windowTitle().indexOf(QStringLiteral("@00020008")), -1)
            << inspect->windowTitle().toStdString();
        SaveArtifact(frame, "watch-local-inspect.png");
        inspect->close();
        QApplication::processEvents();

        // The Local window shows record()'s argument; F9 puts the location
        // in front of each line and shows the check mark on the menu item.
        const int argument = LineWith(*local, "level = 2");
        ASSERT_GE(argument, 0) << Lines(*local);
        CursorTo(frame, *local, argument);
        InspectBelowCursorLine(frame, *local);
        frame.WindowOf(kWindowInspect)->close();
        QApplication::processEvents();
        const std::string plain = local->Tree().Line(argument);
        Key(frame, *local, Qt::Key_F9);
        const std::string located = local->Tree().Line(LineWith(*local, "level = 2"));
        EXPECT_NE(located, plain);
        EXPECT_NE(located.find('['), std::string::npos) << located;
        SaveArtifact(frame, "watch-local-offset.png");

        // G: the next stop keeps probe open and shows the new values.
        TypeCommand(frame, QStringLiteral("G"));
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && LineWith(*watch, "      level = 2 ") > 0; }, 3000))
            << Lines(*watch);
        EXPECT_EQ(watch->Tree().Line(0).substr(0, 25), " 1|-(struct sensor )probe");
        EXPECT_NE(watch->Tree().Line(6).find("probe.level = 2 "), std::string::npos) << Lines(*watch);
        EXPECT_GE(LineWith(*local, "level = 4"), 0) << Lines(*local);
        SaveArtifact(frame, "watch-local-next-stop.png");

        // A drag over two source rows of the code window copies them as
        // they stand in the file, without the mark area and line numbers'
        // five cells, each ended by CR LF.
        frame.Client()->setActiveSubWindow(&code);
        Beats(frame, 12);
        const int row = CodeRowOf("0025") - code.FirstScreenRow();
        ASSERT_GE(row, 0);
        const auto cell = [&](int column, int r) {
            return QPoint(column * code.CellWidth() + 2, r * code.CellHeight() + code.CellHeight() / 2);
        };
        Mouse(code.Grid(), QEvent::MouseButtonPress, cell(10, row), Qt::LeftButton);
        Beats(frame, 6);
        Mouse(code.Grid(), QEvent::MouseMove, cell(12, row + 1), Qt::LeftButton);
        Mouse(code.Grid(), QEvent::MouseButtonRelease, cell(12, row + 1), Qt::NoButton);
        EXPECT_EQ(host_.services().clipboard, "    history[ticks & 3] = level;\r\n    probe.level = level;\r\n");

        // Delete on watch 2's line deletes watch 2 only; the others move up.
        CursorTo(frame, *watch, LineWith(*watch, " 2| (int )ticks"));
        Key(frame, *watch, Qt::Key_Delete);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        EXPECT_EQ(LineWith(*watch, "ticks"), -1) << Lines(*watch);
        EXPECT_EQ(watch->Tree().LineCount(), 6) << Lines(*watch);
        EXPECT_GE(LineWith(*watch, " 2| (uchar )mode"), 0) << Lines(*watch);

        // While the target runs the Watch window shows only the running
        // line, from the moment the run starts, and refuses its commands
        // with the status text.
        TypeCommand(frame, QStringLiteral("BC *"));
        Key(frame, *watch, Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return engine_.TargetRunning(); }, 50));
        Beats(frame, 3);
        ASSERT_TRUE(engine_.TargetRunning());
        ASSERT_EQ(watch->Tree().LineCount(), 1) << Lines(*watch);
        EXPECT_NE(FromCp932(watch->Tree().Line(0)).indexOf(QStringLiteral("ターゲット実行中")), -1)
            << Lines(*watch);
        const size_t asked = answers_.asked.size();
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_Insert, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_F3, Qt::NoModifier},
            {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_I, Qt::ControlModifier}, {Qt::Key_W, Qt::ControlModifier}};
        for (const auto& [key, mods] : keys) {
            Key(frame, *watch, key, mods);
            EXPECT_TRUE(BeatUntil(frame, [&] {
                return frame.StatusBar()->StatusText() == QStringLiteral("現在使用できないコマンドです");
            }, 5)) << key << " " << frame.StatusBar()->StatusText().toStdString();
            frame.StatusBar()->SetStatusText(QString(), 0);
        }
        EXPECT_EQ(answers_.asked.size(), asked);
        EXPECT_TRUE(engine_.TargetRunning());
        SaveArtifact(frame, "watch-local-running.png");

        // Esc stops it; the refresh after the stop brings the watches back.
        Key(frame, *watch, Qt::Key_Escape);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && watch->Tree().LineCount() == 6; }, 3000)) << Lines(*watch);

        // A run typed as G in the command window: the running line again.
        TCMDWindow& command = *frame.CommandWindow();
        frame.Client()->setActiveSubWindow(&command);
        command.Grid()->setFocus();
        QTest::keyClick(command.Grid(), Qt::Key_G);
        QTest::keyClick(command.Grid(), Qt::Key_Return);
        ASSERT_TRUE(BeatUntil(frame, [&] { return engine_.TargetRunning(); }, 50));
        Beats(frame, 3);
        ASSERT_TRUE(engine_.TargetRunning());
        EXPECT_EQ(watch->Tree().LineCount(), 1) << Lines(*watch);
        QTest::keyClick(command.Grid(), Qt::Key_Escape);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && watch->Tree().LineCount() == 6; }, 3000)) << Lines(*watch);

        // F3 deletes every watch.
        Key(frame, *watch, Qt::Key_F3);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        EXPECT_EQ(watch->Tree().LineCount(), 0) << Lines(*watch);
    });
}

}  // namespace
}  // namespace orv::ui::testing
