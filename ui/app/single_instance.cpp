#include "ui/app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace orv::ui {

SingleInstanceGuard::SingleInstanceGuard(std::string folder, std::string display)
    : folder_(std::move(folder)), display_(std::move(display)) {}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (fd_ >= 0) ::close(fd_);
}

std::string SingleInstanceGuard::LockPath() const {
    // '/' cannot stand in a file name; the uid keeps users of a shared
    // temporary folder apart. tools/run-demo.sh builds the same name.
    std::string path = folder_ + "/ORVANTE-V831_2-QX-" + std::to_string(::getuid());
    const std::string key = DisplayLockKey(display_);
    if (!key.empty()) path += "-" + key;
    return path + ".lock";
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

std::string CurrentDisplayName() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != 0) return value;
    }
    return "";
}

std::string DisplayLockKey(const std::string& display) {
    std::string d = display;
    // An X display "[host]:number[.screen]": the screen is left out, and the
    // local host may be written "unix".
    const size_t colon = d.rfind(':');
    if (colon != std::string::npos) {
        const size_t dot = d.find('.', colon);
        if (dot != std::string::npos) d.resize(dot);
        if (d.compare(0, colon, "unix") == 0) d.erase(0, 4);
    }
    for (char& c : d) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        if (!plain) c = '_';
    }
    return d;
}

}  // namespace orv::ui
