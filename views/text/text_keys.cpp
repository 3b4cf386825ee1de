/*
 * Translates window input into the engine's key numbers and command codes, keeping no state. Key
 * presses and run-control codes both become MailboxWords, and scroll actions become command words
 * with bit 15 set. Input without a translation leaves key and character 0.
 */
#include "views/text/text_keys.h"

#include <algorithm>

#include "views/frame/window_shortcuts.h"

namespace orv::views {

namespace {

// Key codes of the engine's keyboard.
constexpr int kKeyHome = 62;
constexpr int kKeyEnd = 63;
constexpr int kKeyPageUp = 55;
constexpr int kKeyPageDown = 54;
constexpr int kKeyLeft = 59;
constexpr int kKeyUp = 58;
constexpr int kKeyRight = 60;
constexpr int kKeyDown = 61;
constexpr int kKeyInsert = 56;
constexpr int kKeyDelete = 57;
// F1 to F10 must stay consecutive, since KeyDownWords computes them by offset: F5 is 98 + 4 = 102.
constexpr int kKeyF1 = 98;

constexpr int kKeyF5 = kKeyF1 + 4;
constexpr int kKeyF7 = kKeyF1 + 6;
constexpr int kKeyF8 = kKeyF1 + 7;
constexpr int kKeyF9 = kKeyF1 + 8;
constexpr int kKeyF10 = kKeyF1 + 9;

}  // namespace

MailboxWords KeyDownWords(int vk, int modifiers) {
    MailboxWords w;
    w.modifiers = modifiers;
    switch (vk) {
    case kVkHome:
    // Clear goes in as Home and Help as End; KeyPassesWhileHeld lists the same pairs, so the two
    // switches must stay in step.
    case kVkClear: w.key = kKeyHome; break;
    case kVkEnd:
    case kVkHelp: w.key = kKeyEnd; break;
    case kVkPrior: w.key = kKeyPageUp; break;
    case kVkNext: w.key = kKeyPageDown; break;
    case kVkLeft: w.key = kKeyLeft; break;
    case kVkUp: w.key = kKeyUp; break;
    case kVkRight: w.key = kKeyRight; break;
    case kVkDown: w.key = kKeyDown; break;
    case kVkInsert: w.key = kKeyInsert; break;
    case kVkDelete: w.key = kKeyDelete; break;
    // Esc travels as a character, not a key code, just as RunControlWords sends kRunBreak.
    case kVkEscape: w.character = kEscapeChar; break;
    default:
        if (vk >= kVkF1 && vk <= kVkF10) w.key = kKeyF1 + (vk - kVkF1);
        break;
    }
    // The modifiers are passed on even when the key has no translation.
    return w;
}

bool IsModifierKey(int vk) { return vk == kVkShift || vk == kVkControl || vk == kVkAlt; }

bool KeyPassesWhileHeld(int vk) {
    switch (vk) {
    case kVkHome:
    case kVkClear:
    case kVkEnd:
    case kVkHelp:
    case kVkEscape:
    case kVkF1 + 4:
    case kVkF1 + 6:
    case kVkF1 + 7:
    case kVkF10: return true;
    default: return false;
    }
}

// The comparison is for equality, so Alt together with another modifier does not open the menu.
bool OpensPopup(int vk, int modifiers) { return vk == kVkF10 && modifiers == kModAlt; }

MailboxWords RunControlWords(int code) {
    MailboxWords w;
    if (code & 0x8000) {
        // The mask keeps the low 16 bits: a code sign-extended to 0xFFFF8001 still gives key
        // 0x8001.
        w.key = code & 0xFFFF;
        return w;
    }
    switch (code) {
    case kRunStep: w.key = kKeyF10; break;
    case kRunTrace: w.key = kKeyF8; break;
    case kRunGo: w.key = kKeyF5; break;
    case kRunBreak: w.character = kEscapeChar; break;
    case kRunCome: w.key = kKeyF7; break;
    case kRunReturn:
        // This is the key of kRunGo; only the Ctrl modifier tells the two apart.
        w.key = kKeyF5;
        w.modifiers = kModCtrl;
        break;
    case kRunBreakpoint: w.key = kKeyF9; break;
    default: break;
    }
    return w;
}

// The values are those of WindowCommandCode in view_action.h, except 0x8008, which has no name
// there.
uint16_t ScrollCommand(ScrollAction action) {
    switch (action) {
    case ScrollAction::LineUp: return 0x8004;
    case ScrollAction::LineDown: return 0x8002;
    case ScrollAction::PageUp: return 0x8003;
    case ScrollAction::PageDown: return 0x8001;
    case ScrollAction::ThumbPosition: return 0x8007;
    case ScrollAction::ThumbTrack: return 0x8008;
    case ScrollAction::Top: return 0x8005;
    case ScrollAction::Bottom: return 0x8006;
    case ScrollAction::EndScroll: return 0;
    }
    return 0;
}

TextGrid CapTextGrid(int columns, int rows) {
    // Zero and negative sizes become 1: 0 columns and 100 rows give a grid of 1 by 78.
    return {std::clamp(columns, 1, kTextWindowMaxColumns), std::clamp(rows, 1, kTextWindowMaxRows)};
}

}  // namespace orv::views
