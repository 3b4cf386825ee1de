#include "engine/host/host_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace orv {

namespace {

// The file a write replaces: the target of a symbolic link, else the path.
std::string ReplacedPath(const std::string& path) {
    char resolved[PATH_MAX];
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    return path;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

}  // namespace

int OpenNonBlocking(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat st {};
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || (writing && S_ISCHR(st.st_mode)))) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool BeginReplacement(const std::string& path, Replacement& r) {
    r = Replacement{};
    if (path.empty()) return false;
    r.target = ReplacedPath(path);
    struct stat old {};
    const bool exists = ::stat(r.target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return false;
    const std::size_t slash = r.target.rfind('/');
    const std::string folder = FolderOf(r.target);
    const std::string base = slash == std::string::npos ? r.target : r.target.substr(slash + 1);
    if (base.empty()) return false;
    r.temp = folder + (folder.back() == '/' ? "" : "/") + "." + base + ".XXXXXX";
    r.fd = ::mkstemp(r.temp.data());
    if (r.fd < 0) return false;
    ::fcntl(r.fd, F_SETFD, FD_CLOEXEC);
    // The new file keeps the permissions of the one it replaces.
    if (exists) {
        ::fchmod(r.fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(r.fd, 0666 & ~mask);
    }
    return true;
}

bool FinishReplacement(Replacement& r) {
    if (r.fd < 0) return false;
    bool ok = ::fsync(r.fd) == 0;
    ok = ::close(r.fd) == 0 && ok;
    r.fd = -1;
    ok = ok && ::rename(r.temp.c_str(), r.target.c_str()) == 0;
    if (!ok) {
        ::unlink(r.temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(FolderOf(r.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void AbandonReplacement(Replacement& r) {
    if (r.fd < 0) return;
    ::close(r.fd);
    r.fd = -1;
    ::unlink(r.temp.c_str());
}

}  // namespace orv
