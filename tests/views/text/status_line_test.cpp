// Which text an error code shows in the status bar, how long it stays, and
// when hints take its place.
#include <gtest/gtest.h>

#include <vector>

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

// Settled means that ticks without a new error code change nothing: the
// heartbeat may then stop ticking until something happens.
bool StaysAsItIs(StatusLineState s, uint16_t hint, int activeKind) {
    const StatusLineState before = s;
    for (int i = 0; i < 2 * kStatusHoldTicks; ++i) {
        uint16_t error = 0;
        uint16_t h = hint;
        if (StepStatusLine(s, error, h, false, activeKind).action != StatusStep::Action::None || h != hint) return false;
    }
    return s.shownCode == before.shownCode && s.lastHint == before.lastHint;
}

TEST(StatusLine, SettledOnlyWhenNoTextWaitsAndTheHintIsShown) {
    struct Tick {
        uint16_t error;
        uint16_t hint;
        bool ctrlAlt;
        bool settled;
    };
    // A window hint settles and shows; a text then waits out its time and
    // the hint comes back; the shortcut hint never settles (it watches the
    // keys); the window's hint that follows it settles again.
    std::vector<Tick> ticks = {{0, 0x400B, false, false}, {0, 0x400B, false, false}, {0, 0x400B, false, true},
                               {0, 0x400B, false, true},  {0x8003, 0x400B, false, false}};
    for (int i = 1; i < kStatusHoldTicks; ++i) ticks.push_back({0, 0x400B, false, false});
    ticks.push_back({0, 0x400B, false, true});
    for (int i = 0; i < 3; ++i) ticks.push_back({0, kShortcutHint, true, false});
    ticks.push_back({0, 0x400B, false, false});
    ticks.push_back({0, 0x400B, false, false});
    ticks.push_back({0, 0x400B, false, true});
    StatusLineState s;
    for (size_t i = 0; i < ticks.size(); ++i) {
        uint16_t error = ticks[i].error;
        uint16_t hint = ticks[i].hint;
        StepStatusLine(s, error, hint, ticks[i].ctrlAlt, 11);
        EXPECT_EQ(StatusLineSettled(s, hint), ticks[i].settled) << "tick " << i;
        if (StatusLineSettled(s, hint)) {
            EXPECT_TRUE(StaysAsItIs(s, hint, 11)) << "tick " << i;
        }
    }
    // With nothing shown and no hint, an empty field is settled too.
    StatusLineState empty;
    uint16_t error = 0;
    uint16_t hint = 0;
    for (int i = 0; i < kHintSettleTicks; ++i) StepStatusLine(empty, error, hint, false, 12);
    EXPECT_TRUE(StatusLineSettled(empty, 0));
    EXPECT_TRUE(StaysAsItIs(empty, 0, 12));
}

}  // namespace
}  // namespace orv::views
