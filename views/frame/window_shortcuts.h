// The window shortcuts every debugger window takes: Ctrl+Alt with a letter,
// digit or function key activates a window kind; Ctrl+Tab walks to the next
// window. Keys are virtual-key numbers: letters and digits their upper-case
// character, F1..F10 0x70..0x79.
#pragma once

#include <array>

#include "views/frame/window_kind.h"

namespace orv {

inline constexpr int kVkTab = 0x09;
inline constexpr int kVkF1 = 0x70;

// Modifier bits of the key mailbox.
inline constexpr int kModShift = 1;
inline constexpr int kModAlt = 8;
inline constexpr int kModCtrl = 16;
// Ctrl+Alt; also the word by which the text windows know a key was used as
// a window shortcut.
inline constexpr int kModCtrlAlt = kModCtrl | kModAlt;

// The hint line of these shortcuts (string 700 + 14).
inline constexpr int kShortcutHintCode = 0x400E;

// The kind Ctrl+Alt+key activates, -1 for none.
int ShortcutKind(int virtualKey);

// The window NextWindow brings up: from the active kind forwards (13 wraps to
// 0) or backwards, at most 14 steps, skipping Inspect and the kinds whose
// window is absent or minimised (usable false). -1 when none is found.
int NextWindowKind(int activeKind, bool backward, const std::array<bool, kWindowKindCount>& usable);

}  // namespace orv
