/*
 * Keeps the locks of a pair of code windows and decides from them which window shows a stop. The
 * toggles change both windows' locks together, OtherWindowFollows holds the current window's lock
 * against the program counter, and CodeWindowCaption appends the suffix the toggles left.
 */
#include "views/text/code_lock.h"

namespace orv::views {

namespace {

constexpr uint32_t kStepStatusKeep = 4096;

std::string SuffixOf(uint16_t mode, std::string_view name) {
    if (mode == kLockFlip) return "[Flip Mode]";
    if (mode == kLockFunction) {
        // At most one underscore is dropped: _main gives [main()], __init gives [_init()].
        if (!name.empty() && name.front() == '_') name.remove_prefix(1);
        return "[" + std::string(name) + "()]";
    }
    return "[" + std::string(name) + "]";
}

}  // namespace

bool OtherWindowFollows(bool otherIconic, bool currentIconic, const CodeLock& current, int fileDiffers,
                        uint32_t stepStatus, uint32_t pc) {
    // The minimised tests come before any lock, and this one first: with both windows minimised
    // the display stays where it is.
    if (otherIconic) return false;
    if (currentIconic) return true;
    switch (current.mode) {
    case kLockFlip: return !(stepStatus == kStepStatusKeep || (fileDiffers == 0 && stepStatus == 0));
    case kLockFile:
    case kLockFunction: return pc < current.start || pc >= current.end;
    // A window locked from the other one, such as mode 0x8001, also ends here and keeps the
    // display.
    default: return false;
    }
}

void ToggleRangeLock(CodeLock& self, CodeLock& other, uint16_t mode, uint32_t start, uint32_t size,
                     std::string_view name) {
    if (self.mode == mode) {
        ResetLocks(self, other);
        return;
    }
    self.mode = mode;
    self.start = other.start = start;
    // With start 0x100 and size 0x20 the end is 0x120: a stop at 0x11F is inside, one at 0x120
    // outside.
    self.end = other.end = start + size;
    self.suffix = SuffixOf(mode, name);
    other.mode = static_cast<uint16_t>(mode | kLockedFromOther);
    other.suffix.clear();
}

void ToggleFlip(CodeLock& self, CodeLock& other) {
    if (self.mode == kLockFlip) {
        ResetLocks(self, other);
        return;
    }
    for (CodeLock* l : {&self, &other}) {
        l->mode = kLockFlip;
        l->suffix = SuffixOf(kLockFlip, {});
    }
}

void ResetLocks(CodeLock& a, CodeLock& b) {
    // The range stays behind; it is read only in the file and function modes, and ToggleRangeLock
    // sets it anew with them.
    for (CodeLock* l : {&a, &b}) {
        l->mode = kLockNone;
        l->suffix.clear();
    }
}

std::string CodeWindowCaption(std::string_view title, const CodeLock& lock, bool secondWindow) {
    std::string caption(title);
    if (lock.mode >= kLockFile && lock.mode <= kLockFlip) caption += lock.suffix;
    if (secondWindow) caption += "-1";
    return caption;
}

}  // namespace orv::views
