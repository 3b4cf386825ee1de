#include "ui/app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace orv::ui {

SingleInstanceGuard::SingleInstanceGuard(std::string folder) : folder_(std::move(folder)) {}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (fd_ >= 0) ::close(fd_);
}

std::string SingleInstanceGuard::LockPath() const {
    // '/' cannot stand in a file name; the uid keeps users of a shared
    // temporary folder apart.
    return folder_ + "/ORVANTE-V831_2-QX-" + std::to_string(::getuid()) + ".lock";
}

bool SingleInstanceGuard::Acquire() {
    if (fd_ >= 0) return true;
    // Left open across exec (no O_CLOEXEC): a process the debugger starts
    // keeps the lock alive.
    const int fd = ::open(LockPath().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    fd_ = fd;
    return true;
}

std::string DefaultLockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime == '/' && ::access(runtime, W_OK) == 0) return runtime;
    return "/tmp";
}

}  // namespace orv::ui
