// The demo's G waits for its stop (init.mcr turns the host-service hook on):
// a click in the code window's mark area and the run keys while it runs are
// refused with the running status text, stop nothing and set nothing, and
// leave nothing behind to act after Esc has stopped the run.
#include <gtest/gtest.h>

#include <QTest>

#include "target/run/breakpoint_state.h"
#include "ui/frame/mdi_client.h"
#include "ui/frame/status_bar.h"
#include "ui/support/demo_frame_test.h"
#include "ui/windows/cmd_window.h"
#include "ui/windows/code_window.h"

namespace orv::ui::testing {
namespace {

const std::string kRunningText = "ﾀｰｹﾞｯﾄCPUは実行中です";
constexpr uint16_t kRunningStatus = 0x8000 | 26;

class RunningInput : public DemoFrameTest {
protected:
    bool Busy() { return (engine_.InterpreterWait() & 8) != 0; }
};

TEST_F(RunningInput, AMarkAreaClickAndRunKeysDuringAWaitedGoStopAndSetNothing) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        TCMDWindow& command = *frame.CommandWindow();
        TCODEWindow& code = *frame.CurrentCodeWindow();
        TVQStatusBar& bar = *frame.StatusBar();
        TypeCommand(frame, QStringLiteral("BC *"));
        QTest::keyClicks(command.Grid(), QStringLiteral("G"));
        QTest::keyClick(command.Grid(), Qt::Key_Return);
        ASSERT_TRUE(BeatUntil(frame, [&] { return engine_.TargetRunning(); }, 100));
        Beats(frame, 5);
        ASSERT_TRUE(engine_.TargetRunning());
        ASSERT_TRUE(Busy()) << "the hook makes G wait for its stop";

        // The press activates the code window, its release is the click.
        const QPoint markArea(2 * code.CellWidth() + 1, 3 * code.CellHeight() + 1);
        frame.Client()->setActiveSubWindow(&code);
        code.Grid()->setFocus();
        QTest::mouseClick(code.Grid(), Qt::LeftButton, {}, markArea);
        Beats(frame, 10);
        EXPECT_TRUE(engine_.TargetRunning()) << "the click stopped the run";
        EXPECT_EQ(bar.StatusText().toStdString(), kRunningText);
        EXPECT_EQ(Breaks().BreakpointCount, 0);

        // The run keys of the code window are refused the same way.
        for (Qt::Key key : {Qt::Key_F5, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10}) {
            engine_.SetErrorCode(0);
            QTest::keyClick(code.Grid(), key);
            EXPECT_TRUE(engine_.TargetRunning()) << key;
            EXPECT_EQ(engine_.ErrorCode(), kRunningStatus) << key;
        }
        SaveArtifact(frame, "running-input-refused.png");

        // Esc stops the run, and nothing that was refused acts afterwards.
        QTest::keyClick(code.Grid(), Qt::Key_Escape);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }, 300));
        Beats(frame, 10);
        EXPECT_FALSE(engine_.TargetRunning()) << "a refused key started a run after the stop";
        EXPECT_EQ(Breaks().BreakpointCount, 0) << "the click set a breakpoint after the stop";
    });
}

}  // namespace
}  // namespace orv::ui::testing
