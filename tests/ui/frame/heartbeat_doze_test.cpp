// The heartbeat on the demo: it ticks every 55 ms while anything may change
// and dozes until the next probe check once the target is stopped and
// nothing waits for a tick; a key, a command, a window's activation or a
// status text brings the 55 ms back, and a status text still gives way after
// its 50 ticks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <thread>

#include "ui/frame/status_bar.h"
#include "ui/support/demo_frame_test.h"
#include "ui/windows/vq_window.h"
#include "views/frame/window_kind.h"
#include "views/frame/window_side_state.h"
#include "views/text/status_line.h"

namespace orv::ui::testing {
namespace {

class HeartbeatDoze : public DemoFrameTest {
protected:
    // The frame has settled after start-up: the timer waits for the next
    // probe check, no longer for the next 55 ms.
    void ExpectDozing(VQ_Frame& frame) {
        EXPECT_TRUE(frame.HeartbeatDozing());
        EXPECT_TRUE(ticks_.running);
        EXPECT_GT(ticks_.interval, kHeartbeatMs);
        EXPECT_LE(ticks_.interval, static_cast<int>(kProbeCheckTicks) * kHeartbeatMs);
    }
    void ExpectTicking(VQ_Frame& frame) {
        EXPECT_FALSE(frame.HeartbeatDozing());
        EXPECT_TRUE(ticks_.running);
        EXPECT_EQ(ticks_.interval, kHeartbeatMs);
    }
    bool Dozes(VQ_Frame& frame) {
        return BeatUntil(frame, [&] { return frame.HeartbeatDozing(); }, 100);
    }
};

TEST_F(HeartbeatDoze, AnIdleStoppedFrameDozesUntilAKeyOrACommand) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        ASSERT_TRUE(Dozes(frame));
        ExpectDozing(frame);
        // More ticks while dozing leave it dozing.
        Beats(frame, 5);
        ExpectDozing(frame);

        TCMDWindow& command = *frame.CommandWindow();
        command.Grid()->setFocus();
        QTest::keyClick(command.Grid(), Qt::Key_Space);
        ExpectTicking(frame);
        QTest::keyClick(command.Grid(), Qt::Key_Backspace);
        ASSERT_TRUE(Dozes(frame));

        // A command's output, and the stopped frame dozes again after it.
        TypeCommand(frame, "? 6*7");
        EXPECT_TRUE(OutputHas("42")) << "the command ran";
        ASSERT_TRUE(Dozes(frame));
        ExpectDozing(frame);

        // The activation of another window wakes it too.
        frame.Client()->setActiveSubWindow(frame.WindowOf(kWindowRegister));
        ExpectTicking(frame);
        ASSERT_TRUE(Dozes(frame));
    });
}

TEST_F(HeartbeatDoze, AStatusTextWakesItAndStillGivesWayAfterItsTicks) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        TVQWindow* registers = frame.WindowOf(kWindowRegister);
        frame.Client()->setActiveSubWindow(registers);
        TVQStatusBar& bar = *frame.StatusBar();
        ASSERT_TRUE(BeatUntil(frame, [&] { return bar.StatusText().startsWith(kRegisterHint) && frame.HeartbeatDozing(); }, 100));

        // A failed search leaves its text for the next tick: the tick shows
        // it and the heartbeat ticks on while it waits out its time.
        frame.TextRequests().findText = [](bool&) { return std::string("no such text"); };
        registers->CmFind();
        ASSERT_TRUE(BeatUntil(frame, [&] { return bar.StatusText() == kNotFoundText; }, 3));
        ExpectTicking(frame);
        Beats(frame, views::kStatusHoldTicks - 5);
        EXPECT_EQ(bar.StatusText(), kNotFoundText);
        ExpectTicking(frame);
        EXPECT_TRUE(BeatUntil(frame, [&] { return bar.StatusText() != kNotFoundText; }, 10));
        EXPECT_TRUE(bar.StatusText().startsWith(kRegisterHint)) << bar.StatusText().toStdString();
        ASSERT_TRUE(Dozes(frame));
        ExpectDozing(frame);
    });
}

TEST_F(HeartbeatDoze, TheTicksThatPassedWhileDozingAreCounted) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        ASSERT_TRUE(Dozes(frame));
        const uint32_t before = WindowSide().HeartbeatTicks;
        // Four ticks' time at least; what counts ticks (double clicks, the
        // probe check) sees the time that passed.
        std::this_thread::sleep_for(std::chrono::milliseconds(4 * kHeartbeatMs + 10));
        QTest::keyClick(frame.CommandWindow()->Grid(), Qt::Key_Space);
        EXPECT_GE(WindowSide().HeartbeatTicks - before, 4u);
        QTest::keyClick(frame.CommandWindow()->Grid(), Qt::Key_Backspace);
    });
}

TEST_F(HeartbeatDoze, ARunningTargetKeepsItTickingAndTheTimerMenuStillStopsIt) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        TCMDWindow& command = *frame.CommandWindow();
        frame.Client()->setActiveSubWindow(&command);
        command.Grid()->setFocus();
        QTest::keyClicks(command.Grid(), "G");
        QTest::keyClick(command.Grid(), Qt::Key_Return);
        ASSERT_TRUE(BeatUntil(frame, [&] { return engine_.TargetRunning(); }, 300));
        Beats(frame, 10);
        ASSERT_TRUE(engine_.TargetRunning());
        ExpectTicking(frame);
        QTest::keyClick(command.Grid(), Qt::Key_Escape);
        ASSERT_TRUE(BeatUntil(frame, [&] { return Idle(); }, 300));
        ASSERT_TRUE(Dozes(frame));

        // The timer switched off stays off: no input starts it.
        frame.ToggleTimer();
        EXPECT_FALSE(ticks_.running);
        QTest::keyClick(command.Grid(), Qt::Key_Space);
        EXPECT_FALSE(ticks_.running);
        frame.ToggleTimer();
        ExpectTicking(frame);
        QTest::keyClick(command.Grid(), Qt::Key_Backspace);
    });
}

TEST_F(HeartbeatDoze, AFrameStoppedAtABreakpointDozesToo) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        TypeCommand(frame, "BP .demo.c:35");
        TypeCommand(frame, "G");
        ASSERT_FALSE(engine_.TargetRunning());
        EXPECT_TRUE(Dozes(frame));
    });
}

}  // namespace
}  // namespace orv::ui::testing
