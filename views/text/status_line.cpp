/*
 * Decides on each tick what the status field shows. A new code is shown at once and held for a
 * time; when that runs out, the current hint returns or the field is cleared. With no text held, a
 * hint appears after it has settled. StatusLineState carries the countdowns and the codes last
 * shown from tick to tick, and the caller's error and hint codes are changed in place.
 */
#include "views/text/status_line.h"

#include <algorithm>

namespace orv::views {

namespace {
constexpr uint16_t kStatusTextBit = 0x8000;
constexpr uint16_t kMessageTextBit = 0x4000;
constexpr uint16_t kMessageStyleBit = 0x2000;
constexpr uint16_t kPreparedCode = 0x1000;
constexpr uint16_t kMessageCode = 0x2000;
constexpr int kCommandKind = 11;

int HintString(uint16_t hintCode) { return kStatusStringBase + (hintCode & 0x3FFF); }
}  // namespace

StatusChoice ChooseStatusText(uint16_t code) {
    StatusChoice c;
    c.code = code;
    // Bit 15 is tested first and wins over bit 14; 0x8005 gives string 700 + 5 = 705.
    if (code & kStatusTextBit) {
        c.id = kStatusStringBase + (code & 0x7FFF);
    } else if (code & kMessageTextBit) {
        c.source = StatusSource::MessageText;
        // The replacement code has bit 13 set, so the style test below, which reads c.code, picks
        // the message style.
        c.code = kMessageCode;
    } else if (code == kPreparedCode) {
        c.source = StatusSource::PreparedText;
        c.skipLeadingBreak = true;
    } else {
        c.id = code & 0xFFF;
        c.skipLeadingBreak = true;
    }
    c.style = (c.code & kMessageStyleBit) ? kStyleMessage : kStyleError;
    return c;
}

StatusStep StepStatusLine(StatusLineState& s, uint16_t& errorCode, uint16_t& hintCode, bool ctrlAltHeld,
                          int activeKind) {
    StatusStep step;
    // A nonzero shownCode that differs from lastShownCode was set outside this function, which
    // leaves the two equal, and is shown like a new code.
    if (errorCode != 0 || (s.shownCode != 0 && s.shownCode != s.lastShownCode)) {
        const uint16_t code = errorCode != 0 ? errorCode : s.shownCode;
        step.action = StatusStep::Action::ShowText;
        step.text = ChooseStatusText(code);
        s.hold = kStatusHoldTicks;
        s.shownCode = s.lastShownCode = step.text.code;
        errorCode = 0;
        return step;
    }
    if (s.shownCode != 0) {
        // The hold starts at 50 on the tick that shows the text, so the next 49 ticks return here
        // and the 50th replaces it.
        if (--s.hold > 0) return step;
        // The stale text must not stay until some other text happens to
        // replace it.
        s.shownCode = 0;
        // Marking the hint as settled and shown keeps the next tick from showing it a second time.
        s.settlingHint = hintCode;
        s.settleTicks = kHintSettleTicks;
        s.lastHint = hintCode;
        if (hintCode != 0) {
            step.action = StatusStep::Action::ShowHint;
            step.hintString = HintString(hintCode);
        } else {
            step.action = StatusStep::Action::Clear;
        }
        return step;
    }
    if (hintCode != s.settlingHint) {
        s.settlingHint = hintCode;
        // A change restarts the count: a hint first seen on tick 1 is shown on tick 3.
        s.settleTicks = 0;
    } else if (s.settleTicks < kHintSettleTicks) {
        ++s.settleTicks;
    }
    if (hintCode != 0 && hintCode != s.lastHint && s.settleTicks >= kHintSettleTicks) {
        s.lastHint = hintCode;
        step.action = StatusStep::Action::ShowHint;
        step.hintString = HintString(hintCode);
    }
    // The new hint is written to the caller's word and settles from the next tick on; kinds above
    // 11 share hint 0x400B.
    if (s.lastHint == kShortcutHint && !ctrlAltHeld && activeKind >= 0)
        hintCode = static_cast<uint16_t>(kHintBase + std::min(activeKind, kCommandKind));
    return step;
}

bool StatusLineSettled(const StatusLineState& s, uint16_t hintCode) {
    if (s.shownCode != 0 || s.lastHint == kShortcutHint) return false;
    if (hintCode != s.settlingHint || s.settleTicks < kHintSettleTicks) return false;
    return hintCode == 0 || hintCode == s.lastHint;
}

}  // namespace orv::views
