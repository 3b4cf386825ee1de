// Which text an error code shows in the status bar, how long it stays, and
// when hints take its place.
#include <gtest/gtest.h>

#include "views/text/status_line.h"

namespace orv::views {
namespace {

TEST(StatusLine, TheTextAndStyleOfAnErrorCode) {
    struct Case {
        uint16_t code;
        StatusChoice choice;
    };
    const Case cases[] = {
        {0x801A, {StatusSource::String, 726, false, 0x801A, kStyleError}},
        {0x4000, {StatusSource::MessageText, 0, false, 0x2000, kStyleMessage}},
        {0x4123, {StatusSource::MessageText, 0, false, 0x2000, kStyleMessage}},
        {0x1000, {StatusSource::PreparedText, 0, true, 0x1000, kStyleError}},
        {0x0031, {StatusSource::String, 0x31, true, 0x0031, kStyleError}},
        {0x2031, {StatusSource::String, 0x31, true, 0x2031, kStyleMessage}},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseStatusText(c.code), c.choice) << std::hex << c.code;
}

TEST(StatusLine, AnErrorTextStaysFiftyTicksUnlessANewerOneComes) {
    StatusLineState s;
    uint16_t hint = 0x400B;
    uint16_t error = 0x801A;
    StatusStep step = StepStatusLine(s, error, hint, false, 11);
    ASSERT_EQ(step.action, StatusStep::Action::ShowText);
    EXPECT_EQ(step.text.id, 726);
    EXPECT_EQ(error, 0);
    for (int i = 0; i < kStatusHoldTicks - 1; ++i) {
        StepStatusLine(s, error, hint, false, 11);
        EXPECT_NE(s.shownCode, 0) << i;
    }
    StepStatusLine(s, error, hint, false, 11);
    EXPECT_EQ(s.shownCode, 0);
    // A newer code replaces a shown one at once.
    error = 0x801A;
    StepStatusLine(s, error, hint, false, 11);
    error = 0x4000;
    step = StepStatusLine(s, error, hint, false, 11);
    EXPECT_EQ(step.text.source, StatusSource::MessageText);
    EXPECT_EQ(s.shownCode, 0x2000);
}

TEST(StatusLine, AnExpiredTextLeavesTheFieldToTheWindowHint) {
    struct Case {
        uint16_t hint;
        StatusStep::Action expected;
        int hintString;
    };
    // With a window hint the hint comes back at once; without one the field
    // is emptied.
    const Case cases[] = {{0x400B, StatusStep::Action::ShowHint, 711}, {0, StatusStep::Action::Clear, 0}};
    for (const Case& c : cases) {
        StatusLineState s;
        uint16_t hint = c.hint;
        uint16_t error = 0;
        // The hint has been shown before the error came.
        for (int i = 0; i < 3; ++i) StepStatusLine(s, error, hint, false, 11);
        error = 0x0031;
        ASSERT_EQ(StepStatusLine(s, error, hint, false, 11).action, StatusStep::Action::ShowText);
        for (int i = 0; i < kStatusHoldTicks - 1; ++i)
            ASSERT_EQ(StepStatusLine(s, error, hint, false, 11).action, StatusStep::Action::None) << i;
        const StatusStep step = StepStatusLine(s, error, hint, false, 11);
        EXPECT_EQ(step.action, c.expected) << c.hint;
        EXPECT_EQ(step.hintString, c.hintString) << c.hint;
        // Nothing further until something new comes.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(StepStatusLine(s, error, hint, false, 11).action, StatusStep::Action::None) << i;
    }
}

TEST(StatusLine, AHintShowsOnceSettledAndTheShortcutHintGoesBack) {
    StatusLineState s;
    uint16_t error = 0;
    uint16_t hint = 0x400B;
    EXPECT_EQ(StepStatusLine(s, error, hint, false, 11).action, StatusStep::Action::None);
    EXPECT_EQ(StepStatusLine(s, error, hint, false, 11).action, StatusStep::Action::None);
    StatusStep step = StepStatusLine(s, error, hint, false, 11);
    ASSERT_EQ(step.action, StatusStep::Action::ShowHint);
    EXPECT_EQ(step.hintString, 711);
    EXPECT_EQ(StepStatusLine(s, error, hint, false, 11).action, StatusStep::Action::None);

    hint = kShortcutHint;
    for (int i = 0; i < 3; ++i) step = StepStatusLine(s, error, hint, true, 12);
    EXPECT_EQ(step.hintString, 714);
    EXPECT_EQ(hint, kShortcutHint);
    // Ctrl+Alt released: the active window's own hint (at most 11).
    StepStatusLine(s, error, hint, false, 12);
    EXPECT_EQ(hint, 0x400B);
}

}  // namespace
}  // namespace orv::views
