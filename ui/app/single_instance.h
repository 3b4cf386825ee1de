// Only one debugger runs for a user at a time: the first holds a lock file
// for as long as its process lives (the setup program started at exit
// inherits it, so no debugger starts while setup runs).
#pragma once

#include <string>

namespace orv::ui {

// The product string the lock is named after; also the frame's caption.
inline constexpr char kProductString[] = "ORVANTE-V831/2-QX";

class SingleInstanceGuard {
public:
    // The lock lives in folder (DefaultLockFolder() in production).
    explicit SingleInstanceGuard(std::string folder);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // True when this process holds the lock now, false when another copy
    // holds it. A lock that cannot be made at all does not stop the start.
    bool Acquire();
    std::string LockPath() const;

private:
    std::string folder_;
    int fd_ = -1;
};

// The user's runtime folder, else the temporary folder.
std::string DefaultLockFolder();

}  // namespace orv::ui
