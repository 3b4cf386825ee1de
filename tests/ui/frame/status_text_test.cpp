// The status bar's message field on the demo: a text stays about 2.75 s
// (50 heartbeat ticks) and then gives way to the window's hint, so a failed
// search's text does not outlive a later search that found its text.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/frame/status_bar.h"
#include "ui/support/demo_frame_test.h"
#include "ui/windows/vq_window.h"
#include "views/frame/window_kind.h"
#include "views/text/status_line.h"

namespace orv::ui::testing {
namespace {

class StatusTexts : public DemoFrameTest {};

TEST_F(StatusTexts, AFailedSearchsTextGoesOnceItsTimeIsUp) {
    RunProgram([&](VQ_Frame& frame) {
        ASSERT_TRUE(Loaded(frame));
        TVQWindow* registers = frame.WindowOf(kWindowRegister);
        frame.Client()->setActiveSubWindow(registers);
        TVQStatusBar& bar = *frame.StatusBar();
        // The window's key hint is shown first: nothing new would take the
        // text's place when its time is up.
        ASSERT_TRUE(BeatUntil(frame, [&] { return bar.StatusText().startsWith(kRegisterHint); }, 2 * views::kStatusHoldTicks));
        std::string pattern = "no such text";
        frame.TextRequests().findText = [&](bool&) { return pattern; };

        registers->CmFind();
        ASSERT_TRUE(BeatUntil(frame, [&] { return bar.StatusText() == kNotFoundText; }, 10)) << bar.StatusText().toStdString();
        EXPECT_EQ(bar.DisplayStyle(), views::kStyleError);
        // A search that finds its text shows nothing new: the old text
        // stays until its time is up, and not beyond.
        pattern = "R1";
        registers->CmFind();
        Beats(frame, views::kStatusHoldTicks / 2);
        EXPECT_EQ(bar.StatusText(), kNotFoundText);
        EXPECT_TRUE(BeatUntil(frame, [&] { return bar.StatusText() != kNotFoundText; }, views::kStatusHoldTicks));
        // The register window's key hint is back in its place.
        EXPECT_TRUE(bar.StatusText().startsWith(kRegisterHint)) << bar.StatusText().toStdString();
        EXPECT_EQ(bar.DisplayStyle(), views::kStyleHint);
    });
}

}  // namespace
}  // namespace orv::ui::testing
