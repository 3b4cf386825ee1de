// The two code windows on the demo, switched between during runs and steps
// as a user does: tiled, each made current by Ctrl+Alt+1 and Ctrl+Alt+0 in
// turn, switched while the target runs, the second minimised and locked to
// its file, and a stop. After every step the engine's code area has the rows
// of the window it draws into, and the code window shows code rows only.
#include <gtest/gtest.h>

#include <QTest>
#include <string>

#include "ui/frame/mdi_client.h"
#include "ui/support/demo_frame_test.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"
#include "views/frame/window_kind.h"
#include "views/menu/menu_commands.h"
#include "views/text/code_lock.h"
#include "views/text/screen_cells.h"

namespace orv::ui::testing {
namespace {

class TwoCodeWindows : public DemoFrameTest {
protected:
    // A key pressed in the active window.
    void Press(VQ_Frame& frame, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        TVQWindow* active = frame.ActiveWindow();
        ASSERT_NE(active, nullptr);
        QTest::keyClick(active->Grid(), key, modifiers);
        Beats(frame, 3);
    }
    void Settle(VQ_Frame& frame) { ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }, 600)); }
    // The engine's code rows are the current window's; none of its shown
    // rows holds the command window's text.
    void ExpectAgreement(VQ_Frame& frame, const std::string& step) {
        TCODEWindow* current = frame.CurrentCodeWindow();
        ASSERT_NE(current, nullptr) << step;
        if (current->Iconic()) return;
        EXPECT_EQ(engine_.CodeScreenRows(), current->Rows() + 2) << step;
        for (int row = 1; row < engine_.CodeScreenRows() - 1; ++row) {
            const std::string text = engine_.RowText(row);
            EXPECT_EQ(text.find("PC:"), std::string::npos) << step << ": row " << row << " " << text;
            EXPECT_EQ(text.find(">BP"), std::string::npos) << step << ": row " << row << " " << text;
        }
    }
};

TEST_F(TwoCodeWindows, SwitchedDuringRunsLockedAndStoppedTheyKeepTheirRows) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        frame.ExecuteCommand(views::kCmTile);
        Beats(frame, 3);
        TypeCommand(frame, QStringLiteral("BP .demo.c:25"));
        const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
        for (int round = 0; round < 6; ++round) {
            const std::string at = "round " + std::to_string(round);
            Press(frame, Qt::Key_1, ctrlAlt);
            ExpectAgreement(frame, at + " Ctrl+Alt+1");
            for (Qt::Key key : {Qt::Key_F5, Qt::Key_F10, Qt::Key_F8}) {
                Press(frame, key);
                Settle(frame);
                ExpectAgreement(frame, at + " key " + std::to_string(key));
            }
            Press(frame, Qt::Key_0, ctrlAlt);
            ExpectAgreement(frame, at + " Ctrl+Alt+0");
            Press(frame, Qt::Key_F10);
            Settle(frame);
            ExpectAgreement(frame, at + " F10");
        }
        // A run with the windows switched while it runs, and Esc.
        TypeCommand(frame, QStringLiteral("BC *"));
        Press(frame, Qt::Key_0, ctrlAlt);
        Press(frame, Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return engine_.TargetRunning(); }, 100));
        Press(frame, Qt::Key_1, ctrlAlt);
        Press(frame, Qt::Key_0, ctrlAlt);
        Press(frame, Qt::Key_Escape);
        Settle(frame);
        ExpectAgreement(frame, "after Esc");
        // The second window up and minimised again, locked to its file.
        Press(frame, Qt::Key_1, ctrlAlt);
        Press(frame, Qt::Key_1, ctrlAlt);
        auto* second = static_cast<TCODEWindow*>(frame.WindowOf(kWindowCode1));
        ASSERT_TRUE(second->isMinimized());
        ExpectAgreement(frame, "second minimised");
        second->CmFileLock();
        Beats(frame, 3);
        ExpectAgreement(frame, "file lock");
        frame.ActivateWindow(kWindowCommand);
        Beats(frame, 3);
        TypeCommand(frame, QStringLiteral("BP record"));
        Press(frame, Qt::Key_F5);
        Settle(frame);
        ExpectAgreement(frame, "stop in record");
        SaveArtifact(frame, "two-code-windows.png");
    });
}

// A stop outside the current window's lock switches to the other code
// window while the engine shows the stop. That window's saved view already
// holds the stop's line, and the screen was laid out for the small window:
// the code area is drawn again for the window it now draws into, not only
// marked, so no command-window line shows in it.
TEST_F(TwoCodeWindows, AStopShownInTheOtherWindowIsDrawnForItsRows) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        auto* first = static_cast<TCODEWindow*>(frame.WindowOf(kWindowCode));
        auto* second = static_cast<TCODEWindow*>(frame.WindowOf(kWindowCode1));
        frame.ActivateWindow(kWindowCode1);
        Beats(frame, 3);
        second->resize(second->width(), first->height() / 3);
        Beats(frame, 3);
        ASSERT_LT(second->Rows() + 6, first->Rows());
        // The first window shows the stop in main and keeps that view.
        frame.ActivateWindow(kWindowCode);
        Beats(frame, 3);
        TypeCommand(frame, QStringLiteral("BP .demo.c:35"));
        TypeCommand(frame, QStringLiteral("G"));
        ASSERT_EQ(frame.CurrentCodeWindow(), first);
        ASSERT_GT(CodeRowOf("0035"), 0);
        // The small window takes over, shows a stop in record() and is
        // locked to it.
        frame.ActivateWindow(kWindowCode1);
        Beats(frame, 3);
        ASSERT_EQ(frame.CurrentCodeWindow(), second);
        TypeCommand(frame, QStringLiteral("BC *"));
        TypeCommand(frame, QStringLiteral("BP record"));
        TypeCommand(frame, QStringLiteral("G"));
        ASSERT_EQ(frame.CurrentCodeWindow(), second);
        second->CmFunctionLock();
        ASSERT_EQ(second->Lock().mode, views::kLockFunction);
        ExpectAgreement(frame, "the small window current");
        // A stop in main, outside the lock: shown in the first window.
        TypeCommand(frame, QStringLiteral("BC *"));
        TypeCommand(frame, QStringLiteral("BP .demo.c:35"));
        TypeCommand(frame, QStringLiteral("G"));
        ASSERT_EQ(frame.CurrentCodeWindow(), first);
        ExpectAgreement(frame, "the stop in the first window");
        const int pcRow = CodeRowOf("0035");
        ASSERT_GT(pcRow, 0);
        EXPECT_EQ(engine_.CellAttribute(pcRow, 8), views::kCellPcRow);
        // Every row above the stop's is a source row of the first window.
        for (int row = 1; row < pcRow; ++row) {
            const std::string text = engine_.RowText(row);
            EXPECT_NE(text.find("|"), std::string::npos) << "row " << row << " " << text;
        }
        SaveArtifact(frame, "two-code-windows-stop.png");
    });
}

}  // namespace
}  // namespace orv::ui::testing
