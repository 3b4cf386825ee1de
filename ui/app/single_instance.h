// Only one debugger runs for a user on one desktop session at a time: the
// first holds a lock file for as long as its process lives (the setup
// program started at exit inherits it, so no debugger starts while setup
// runs). A desktop session is a display: a copy on another display does
// not stand in the way.
#pragma once

#include <string>

namespace orv::ui {

// The product string the lock is named after; also the frame's caption.
inline constexpr char kProductString[] = "ORVANTE-V831/2-QX";

class SingleInstanceGuard {
public:
    // The lock lives in folder (DefaultLockFolder() in production) and
    // stands for display (CurrentDisplayName(); "" for none).
    explicit SingleInstanceGuard(std::string folder, std::string display = "");
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // True when this process holds the lock now, false when another copy
    // holds it. A lock that cannot be made at all does not stop the start.
    bool Acquire();
    std::string LockPath() const;

private:
    std::string folder_;
    std::string display_;
    int fd_ = -1;
};

// The user's runtime folder, else the temporary folder.
std::string DefaultLockFolder();

// The display the program shows its windows on: DISPLAY, else
// WAYLAND_DISPLAY, else "".
std::string CurrentDisplayName();

// The part of a lock file's name that stands for a display: one display
// whatever the screen (":0" and ":0.0", "unix:0" the same), file-name
// characters only; "" for no display.
std::string DisplayLockKey(const std::string& display);

}  // namespace orv::ui
