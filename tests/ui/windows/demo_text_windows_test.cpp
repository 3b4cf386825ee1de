// The command and code windows on the demo with the real engine and the
// simulated probe: a breakpoint typed in the command window, F5 in the code
// window, the stop shown in the code window and the status bar, F8, Esc
// during a long run and a pasted pair of commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <iostream>
#include <filesystem>

#include "ui/app/owl_main.h"
#include "ui/bridge/core_engine_bridge.h"
#include "ui/bridge/cp932_text.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/status_bar.h"
#include "ui/support/demo_frame_test.h"
#include "ui/support/ui_test_support.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"
#include "views/frame/window_kind.h"
#include "views/menu/menu_commands.h"

namespace orv::ui::testing {
namespace {

class DemoTextWindows : public DemoFrameTest {};

TEST_F(DemoTextWindows, BreakpointGoStepEscAndPasteOnTheDemo) {
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        const bool ready = Loaded(frame);
        if (!ready) {
            std::string line;
            for (int n = 0; engine_.OutputLine(n, line, n == 0); ++n) std::cerr << "out: " << line << "\n";
            for (int r = 0; r < engine_.ScreenRows(); ++r) std::cerr << "row: " << engine_.RowText(r) << "\n";
            std::cerr << "wait " << engine_.InterpreterWait() << " feeding " << engine_.FeedingTypeAhead() << " running "
                      << engine_.TargetRunning() << " pending " << engine_.PendingMessage() << "\n";
        }
        ASSERT_TRUE(ready);
        TCMDWindow& command = *frame.CommandWindow();
        TCODEWindow& code = *frame.CurrentCodeWindow();
        SaveArtifact(frame, "text-windows-before.png");

        // A breakpoint typed in the command window.
        frame.Client()->setActiveSubWindow(&command);
        command.Grid()->setFocus();
        QTest::keyClicks(command.Grid(), QStringLiteral("BP .demo.c:25"));
        QTest::keyClick(command.Grid(), Qt::Key_Return);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        EXPECT_TRUE(OutputHas("BP .demo.c:25"));

        // F5 in the code window runs to it.
        frame.Client()->setActiveSubWindow(&code);
        QTest::keyClick(code.Grid(), Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && engine_.ProgramCounter() == 0x1058; }));
        TVQStatusBar& bar = *frame.StatusBar();
        ASSERT_TRUE(BeatUntil(frame, [&] { return bar.StatusText().contains(QStringLiteral("ﾌﾞﾚｰｸ No.= 1")); }, 20))
            << bar.StatusText().toStdString();
        EXPECT_EQ(bar.DisplayStyle(), 2);
        EXPECT_EQ(bar.ProgramCounterText(), QStringLiteral("00001058"));
        const int row25 = CodeRowOf("0025");
        ASSERT_GT(row25, 0);
        EXPECT_EQ(engine_.CellAttribute(row25, 8), 96);
        // The window shows it: the PC row is painted in the inverse colours.
        const QImage& image = code.BackingImage();
        const int y = (row25 - 1) * code.CellHeight() + code.CellHeight() / 2;
        EXPECT_EQ(image.pixelColor(30 * code.CellWidth(), y), InverseColour(code.Layout()->Background));
        EXPECT_TRUE(code.windowTitle().contains(QStringLiteral("DEMO.C"), Qt::CaseInsensitive))
            << code.windowTitle().toStdString();

        // F8 steps a line.
        QTest::keyClick(code.Grid(), Qt::Key_F8);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && engine_.ProgramCounter() != 0x1058; }));
        const int row26 = CodeRowOf("0026");
        ASSERT_GT(row26, 0);
        EXPECT_EQ(engine_.CellAttribute(row26, 8), 96);
        EXPECT_NE(engine_.CellAttribute(CodeRowOf("0025"), 8), 96);

        // Without the breakpoint the demo runs for good; Esc stops it.
        frame.Client()->setActiveSubWindow(&command);
        QTest::keyClicks(command.Grid(), QStringLiteral("BC 1"));
        QTest::keyClick(command.Grid(), Qt::Key_Return);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }));
        frame.Client()->setActiveSubWindow(&code);
        QTest::keyClick(code.Grid(), Qt::Key_F5);
        ASSERT_TRUE(BeatUntil(frame, [&] { return engine_.TargetRunning(); }, 50));
        for (int i = 0; i < 20; ++i) {
            frame.IdlePass();
            ticks_.Tick();
        }
        EXPECT_TRUE(engine_.TargetRunning());
        EXPECT_EQ(bar.RunStateText(), QStringLiteral("RUN"));
        QTest::keyClick(code.Grid(), Qt::Key_Escape);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }, 200));
        EXPECT_FALSE(engine_.TargetRunning());

        // Two pasted lines run as typed.
        host_.services().clipboard = "N 10\r\nPRINTF \"pasted\\n\"\r\n";
        QApplication::setActiveWindow(&frame);
        frame.Client()->setActiveSubWindow(&command);
        command.Grid()->setFocus();
        QTest::keyClick(command.Grid(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle() && OutputHas("pasted"); }));
        EXPECT_EQ(engine_.Radix(), 10);
        ASSERT_TRUE(BeatUntil(frame, [&] { return !frame.HasPastedText(); }, 5));
        SaveArtifact(frame, "text-windows-after.png");
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start(), services_, engine_), 0);
    EXPECT_TRUE(checked);
}

// The demo as it ships: init.mcr loads the program (the code window shows
// CRT0.S) and the second code window starts minimised. Its window-bar
// button and Ctrl+Alt+1 bring it up and make it the window the engine draws
// into; the engine's screen stays inside its rows, and both windows go on
// showing source and taking commands.
TEST_F(DemoTextWindows, TheSecondCodeWindowOpensAfterTheStartupLoad) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        auto* second = static_cast<TCODEWindow*>(frame.WindowOf(kWindowCode1));
        auto* first = static_cast<TCODEWindow*>(frame.WindowOf(kWindowCode));
        ASSERT_NE(second, nullptr);
        ASSERT_TRUE(second->isMinimized());
        ASSERT_GT(CodeRowOf("0004"), 0);

        frame.ExecuteCommand(views::kCmActivateCode1);
        Beats(frame, 5);
        EXPECT_FALSE(second->isMinimized());
        EXPECT_EQ(frame.CurrentCodeWindow(), second);
        EXPECT_LE(engine_.CodeScreenRows(), second->Rows() + 2);
        EXPECT_LT(engine_.ScreenRows(), 160);
        EXPECT_GT(CodeRowOf("0004"), 0) << "CRT0.S in the second window";
        TypeCommand(frame, QStringLiteral("D 1000"));
        EXPECT_TRUE(OutputHas("00001000 "));
        SaveArtifact(frame, "second-code-window.png");

        // And back by the keyboard: Ctrl+Alt+0 the first, Ctrl+Alt+1 the second.
        QTest::keyClick(first->Grid(), Qt::Key_0, Qt::ControlModifier | Qt::AltModifier);
        Beats(frame, 5);
        QTest::keyClick(frame.CurrentCodeWindow()->Grid(), Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
        Beats(frame, 5);
        EXPECT_FALSE(second->isMinimized());
        EXPECT_LT(engine_.ScreenRows(), 160);
        TypeCommand(frame, QStringLiteral("BP record"));
        TypeCommand(frame, QStringLiteral("G"));
        EXPECT_EQ(engine_.ProgramCounter(), 0x104Cu);
        EXPECT_GT(CodeRowOf("0024"), 0);
    });
}

}  // namespace
}  // namespace orv::ui::testing
