// How the text windows (command and code) turn keys, scroll-bar actions and
// run-control commands into words of the engine's key mailbox. Keys are
// virtual-key numbers (see window_shortcuts.h); no window library here.
#pragma once

#include <cstdint>

namespace orv::views {

// Virtual keys the text windows know besides letters, digits and F1..F10.
inline constexpr int kVkClear = 0x0C;
inline constexpr int kVkShift = 0x10;
inline constexpr int kVkControl = 0x11;
inline constexpr int kVkAlt = 0x12;
inline constexpr int kVkEscape = 0x1B;
inline constexpr int kVkPrior = 0x21;
inline constexpr int kVkNext = 0x22;
inline constexpr int kVkEnd = 0x23;
inline constexpr int kVkHome = 0x24;
inline constexpr int kVkLeft = 0x25;
inline constexpr int kVkUp = 0x26;
inline constexpr int kVkRight = 0x27;
inline constexpr int kVkDown = 0x28;
inline constexpr int kVkInsert = 0x2D;
inline constexpr int kVkDelete = 0x2E;
inline constexpr int kVkHelp = 0x2F;
inline constexpr int kVkF10 = 0x79;

inline constexpr int kEscapeChar = 27;

// One entry of the key mailbox: a character, a key code (F n is 97 + n;
// bit 15 set: a window-side command) and the modifier word.
struct MailboxWords {
    int character = 0;
    int key = 0;
    int modifiers = 0;
    bool operator==(const MailboxWords&) const = default;
};

// The mailbox words of a key press; key and character 0 for a key the
// engine is not given (letters come as characters instead).
MailboxWords KeyDownWords(int virtualKey, int modifiers);

// Shift, Ctrl or Alt alone: the engine is given the modifiers held (its hint
// line follows them) and no key.
bool IsModifierKey(int virtualKey);

// While a window is minimised or a selection is being dragged only the keys
// that move to the ends, Esc and the run keys F5, F7, F8 and F10 go through.
bool KeyPassesWhileHeld(int virtualKey);

// Alt+F10 (Alt alone) opens the window's popup menu instead of a key.
bool OpensPopup(int virtualKey, int modifiers);

// The run-control codes of the Run menu and the code window's mouse.
enum RunCommand : int {
    kRunNone = 0,
    kRunStep = 1,
    kRunTrace = 2,
    kRunGo = 3,
    kRunBreak = 4,
    kRunCome = 5,
    kRunReturn = 6,
    kRunBreakpoint = 7,
};

// The mailbox words of a run-control code; a code with bit 15 set is a
// window-side command and goes in unchanged. kRunNone gives nothing.
MailboxWords RunControlWords(int code);

// Scroll-bar actions of a text window's vertical bar.
enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom, EndScroll };

// The window-side command of a scroll action; 0 for the end of a scroll.
uint16_t ScrollCommand(ScrollAction action);

// The engine's screen is at most 200 columns wide, and a text window shows at
// most 78 rows of it.
inline constexpr int kTextWindowMaxColumns = 200;
inline constexpr int kTextWindowMaxRows = 78;

struct TextGrid {
    int columns = 1;
    int rows = 1;
    bool operator==(const TextGrid&) const = default;
};
TextGrid CapTextGrid(int columns, int rows);

}  // namespace orv::views
