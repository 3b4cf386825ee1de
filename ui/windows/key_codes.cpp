#include "ui/windows/key_codes.h"

#include <QGuiApplication>

#include "views/frame/window_shortcuts.h"

namespace orv::ui {

int VirtualKeyOf(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return kVkF1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return kVkTab;
    case Qt::Key_Escape: return kVkEscape;
    case Qt::Key_Insert: return kVkInsert;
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

int CurrentModifierWord() { return ModifierWord(QGuiApplication::queryKeyboardModifiers()); }

}  // namespace orv::ui
