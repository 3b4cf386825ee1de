/*
 * Maps shortcut keys to window kinds and steps through the usable windows in kind order. Both
 * functions give -1 when there is no target, and neither ever gives the Inspect kind.
 */
#include "views/frame/window_shortcuts.h"

namespace orv {

int ShortcutKind(int vk) {
    switch (vk) {
    case '0': case kVkF1 + 0: return kWindowCode;
    case '1': return kWindowCode1;
    case 'W': case kVkF1 + 2: return kWindowWatch;
    case 'M': case kVkF1 + 3: return kWindowMemory;
    case 'R': case kVkF1 + 4: return kWindowRegister;
    case 'S': case kVkF1 + 5: return kWindowStack;
    case 'L': case kVkF1 + 6: return kWindowLocal;
    case 'T': case kVkF1 + 7: return kWindowBacktrace;
    case 'B': case kVkF1 + 8: return kWindowBreak;
    case 'E': case kVkF1 + 9: return kWindowMemo;
    case 'H': return kWindowHistory;
    case 'I': return kWindowIO;
    case 'C': case kVkF1 + 1: return kWindowCommand;
    default: return -1;
    }
}

int NextWindowKind(int active, bool backward, const std::array<bool, kWindowKindCount>& usable) {
    if (active == kWindowInspect) return -1;
    // Without a valid active kind the walk starts from 0, so forward tries 1 first and backward
    // 13.
    int k = active < 0 || active >= kWindowKindCount ? 0 : active;
    // The last of the 14 steps returns to the start, so a sole usable window is found again.
    for (int step = 0; step < kWindowKindCount; ++step) {
        k = backward ? (k + kWindowKindCount - 1) % kWindowKindCount : (k + 1) % kWindowKindCount;
        if (k != kWindowInspect && usable[k]) return k;
    }
    return -1;
}

}  // namespace orv
