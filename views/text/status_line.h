// The heartbeat's status-bar bookkeeping: which text an error code stands
// for and in which style it is shown, how long it stays, and when a menu or
// window hint takes its place.
#pragma once

#include <cstdint>

namespace orv::views {

// Display styles of the status bar's message field.
inline constexpr int kStyleHint = 0;
inline constexpr int kStyleError = 1;
inline constexpr int kStyleMessage = 2;

// Status hint and status text strings are 700 + number.
inline constexpr int kStatusStringBase = 700;
// An error text stays this many ticks (about 2.75 s) unless a newer one
// comes.
inline constexpr int kStatusHoldTicks = 50;
// A hint is shown once it has stayed the same this many ticks.
inline constexpr int kHintSettleTicks = 2;
// The hint of the Ctrl+Alt window shortcuts.
inline constexpr uint16_t kShortcutHint = 0x400E;
inline constexpr uint16_t kHintBase = 0x4000;

enum class StatusSource {
    String,        // string-table entry `id`
    MessageText,   // the engine's message text
    PreparedText,  // the engine's prepared status text
};

struct StatusChoice {
    StatusSource source = StatusSource::String;
    int id = 0;
    // A leading line end and blanks of the text are skipped.
    bool skipLeadingBreak = false;
    // The code after conversion: it becomes the shown code.
    uint16_t code = 0;
    int style = kStyleError;
    bool operator==(const StatusChoice&) const = default;
};

// The text and style of an error code word.
StatusChoice ChooseStatusText(uint16_t code);

struct StatusLineState {
    uint16_t shownCode = 0;
    uint16_t lastShownCode = 0;
    int hold = 0;
    uint16_t lastHint = 0;      // the hint shown last
    uint16_t settlingHint = 0;  // the hint code seen on the previous ticks
    int settleTicks = 0;
};

// What one tick does to the status bar's message field.
struct StatusStep {
    // Clear: a text's time ran out with no window hint to take its place.
    enum class Action { None, ShowText, ShowHint, Clear } action = Action::None;
    StatusChoice text;   // ShowText
    int hintString = 0;  // ShowHint: string-table entry, shown in style 0
};

// One tick: errorCode is the engine's error code word (cleared once taken),
// hintCode the window side's hint code (set back to the active window's own
// hint once Ctrl+Alt are released while the shortcut hint is shown). A text
// whose time has run out leaves the field: the window hint is shown again at
// once, or the field is emptied.
StatusStep StepStatusLine(StatusLineState& state, uint16_t& errorCode, uint16_t& hintCode, bool ctrlAltHeld,
                          int activeKind);

// No later tick would change the field while no new error code comes and
// the hint code stays: no text is waiting for its time to run out, the hint
// has settled and is shown, and it is not the shortcut hint, which watches
// the Ctrl and Alt keys.
bool StatusLineSettled(const StatusLineState& state, uint16_t hintCode);

}  // namespace orv::views
