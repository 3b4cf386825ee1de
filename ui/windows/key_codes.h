// Qt's keys as the debugger's windows know them: virtual-key numbers
// (letters and digits their upper-case character, F1..F10 0x70..0x79) and
// the modifier word of the key mailbox (1 Shift, 8 Alt, 16 Ctrl).
#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;

namespace orv::ui {

inline constexpr int kVkEscape = 0x1B;
inline constexpr int kVkInsert = 0x2D;

// 0 for a key the windows do not know.
int VirtualKeyOf(int qtKey);
int ModifierWord(Qt::KeyboardModifiers modifiers);
// The modifier word of a key press or release, the key itself counted when
// it is a modifier: held after its press, no longer after its release
// (window systems differ in whether the event's state says so).
int ModifierWordOf(const QKeyEvent& event);
// The modifier word from the keyboard's state now.
int CurrentModifierWord();
// The characters a key press types: Ctrl with a letter or one of @[\]^_
// gives its control character; Esc gives none (its key-down carries it).
QString CharactersOf(const QKeyEvent& event);

}  // namespace orv::ui
