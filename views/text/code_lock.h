// The two code windows' lock modes: a window locked to a file or a function
// lets the other window show the program counter when a stop lies outside
// the locked range; in flip mode the two take turns. Also the caption a
// code window shows for the engine's title.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::views {

enum CodeLockMode : uint16_t {
    kLockNone = 0,
    kLockFile = 1,
    kLockFunction = 2,
    kLockFlip = 3,
    // Set on the other window by the window that locked.
    kLockedFromOther = 0x8000,
};

struct CodeLock {
    uint16_t mode = kLockNone;
    uint32_t start = 0;
    uint32_t end = 0;     // exclusive
    std::string suffix;   // "[file]", "[function()]" or "[Flip Mode]"
};

// Request 9: does the other code window take the display? stepStatus 4096
// (or no file change with no step status) keeps a flipping pair where it is.
bool OtherWindowFollows(bool otherIconic, bool currentIconic, const CodeLock& current, int fileDiffers,
                        uint32_t stepStatus, uint32_t pc);

// The file lock (kLockFile) or function lock (kLockFunction) command on self:
// the same lock again returns both windows to no lock; otherwise self takes
// the range [start, start + size) and the named suffix, the other window
// the range and the mode with kLockedFromOther.
void ToggleRangeLock(CodeLock& self, CodeLock& other, uint16_t mode, uint32_t start, uint32_t size,
                     std::string_view name);
// The flip command: both windows into flip mode, or both out of it.
void ToggleFlip(CodeLock& self, CodeLock& other);
// The engine's reset after a load: both windows unlocked.
void ResetLocks(CodeLock& a, CodeLock& b);

// The caption of a code window: the engine's title, the lock suffix in modes
// 1 to 3, and "-1" for the second code window.
std::string CodeWindowCaption(std::string_view title, const CodeLock& lock, bool secondWindow);

}  // namespace orv::views
