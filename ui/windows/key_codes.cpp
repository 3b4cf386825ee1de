/*
 * Translates Qt key events into what the windows work with: a virtual-key number, a modifier word
 * and the characters typed. The functions keep no state, and one key press can be asked for all
 * three separately.
 */
#include "ui/windows/key_codes.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include "views/frame/window_shortcuts.h"
#include "views/text/text_keys.h"

namespace orv::ui {

int VirtualKeyOf(int key) {
    // Qt numbers these keys by their upper-case ASCII codes, so the value passes through
    // unchanged: Key_A is 0x41 with or without Shift.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
    // The function keys are consecutive on both sides, so F5 becomes 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return kVkF1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the Shift itself travels in the modifier word.
    case Qt::Key_Backtab: return kVkTab;
    case Qt::Key_Escape: return kVkEscape;
    case Qt::Key_Insert: return kVkInsert;
    case Qt::Key_Delete: return views::kVkDelete;
    case Qt::Key_Home: return views::kVkHome;
    case Qt::Key_End: return views::kVkEnd;
    case Qt::Key_PageUp: return views::kVkPrior;
    case Qt::Key_PageDown: return views::kVkNext;
    case Qt::Key_Left: return views::kVkLeft;
    case Qt::Key_Up: return views::kVkUp;
    case Qt::Key_Right: return views::kVkRight;
    case Qt::Key_Down: return views::kVkDown;
    case Qt::Key_Clear: return views::kVkClear;
    case Qt::Key_Help: return views::kVkHelp;
    case Qt::Key_Shift: return views::kVkShift;
    case Qt::Key_Control: return views::kVkControl;
    case Qt::Key_Alt: return views::kVkAlt;
    default: return 0;
    }
}

int ModifierWord(Qt::KeyboardModifiers m) {
    int word = 0;
    if (m & Qt::ShiftModifier) word |= kModShift;
    if (m & Qt::AltModifier) word |= kModAlt;
    if (m & Qt::ControlModifier) word |= kModCtrl;
    return word;
}

int ModifierWordOf(const QKeyEvent& event) {
    int word = ModifierWord(event.modifiers());
    int own = 0;
    switch (event.key()) {
    case Qt::Key_Shift: own = kModShift; break;
    case Qt::Key_Control: own = kModCtrl; break;
    case Qt::Key_Alt: own = kModAlt; break;
    default: return word;
    }
    // With Ctrl held, pressing Shift gives 16 | 1 = 17 and releasing it gives 16, whichever state
    // the event reported.
    return event.type() == QEvent::KeyRelease ? word & ~own : word | own;
}

int CurrentModifierWord() { return ModifierWord(QGuiApplication::queryKeyboardModifiers()); }

QString CharactersOf(const QKeyEvent& event) {
    const int key = event.key();
    // Esc reaches the engine through its key-down already.
    if (key == Qt::Key_Escape) return {};
    const Qt::KeyboardModifiers m = event.modifiers();
    // Ctrl+Alt with a key is a window shortcut: X11 still gives it the
    // control character (Ctrl+Alt+I a Tab, Ctrl+Alt+M a CR), which must not
    // be typed into the window the shortcut leaves.
    if ((m & Qt::ControlModifier) && (m & Qt::AltModifier)) return {};
    // The range 0x40 to 0x5F maps onto 0 to 0x1F by its low five bits: Ctrl+F is 0x46 & 0x1F = 6.
    // Ctrl+@ gives a string of one NUL, not an empty one.
    if ((m & Qt::ControlModifier) && key >= Qt::Key_At && key <= Qt::Key_Underscore)
        return QString(QChar(key & 0x1F));
    return event.text();
}

}  // namespace orv::ui
