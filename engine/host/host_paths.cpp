#include "engine/host/host_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace orv {

namespace {

// A save's temporary file is named after the file it replaces, with a tag of
// its own and mkstemp's six characters: ".<name>.orvsave.XXXXXX". The tag
// keeps the stale-file sweep away from the user's own ".<name>.<word>".
constexpr const char kTempTag[] = ".orvsave.";
constexpr std::size_t kTempRandomChars = 6;

// The file a write replaces: the target of a symbolic link, else the path.
// A link that leads nowhere (or round in a ring) gives false: replacing it
// would turn the link itself into a file, and creating what it points at
// would let whoever placed the link choose where a file of ours appears.
bool ReplacedPath(const std::string& path, std::string& target) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        target = path;
        return true;
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return false;
    target = resolved;
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// A replace must not give the user more than the old file's permissions: the
// rename needs only the folder's, so a read-only file in a folder anyone may
// write would be replaced. Root may write any file; for root a file that
// nobody may write stays as it is.
bool WritableInPlace(const std::string& path, const struct stat& st) {
    if (::geteuid() == 0) return (st.st_mode & 0222) != 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// In a folder with the sticky bit (/tmp) only the owner of a file or of the
// folder may rename over it: another user's file there is refused before
// anything is written, not after.
bool RenameAllowed(const std::string& folder, const struct stat& st) {
    struct stat dir {};
    const uid_t me = ::geteuid();
    if (me == 0 || st.st_uid == me || ::stat(folder.c_str(), &dir) != 0) return true;
    return (dir.st_mode & S_ISVTX) == 0 || dir.st_uid == me;
}

// A save holds a shared lock on its temporary file from its creation until
// the rename, so an unlocked temporary file of ours was left by a save that
// was killed midway: it is removed. Other users' files are left alone.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix) {
    DIR* d = ::opendir(folder.c_str());
    if (d == nullptr) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.size() != prefix.size() + kTempRandomChars || name.substr(0, prefix.size()) != prefix) continue;
        const std::string path = folder + std::string(name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(d);
}

// Creates and locks a fresh temporary file from the template; -1 when the
// folder takes no new file. A sweep of another save may take the file
// between its creation and the lock: then another one is made.
int CreateLockedTemporary(std::string& temp) {
    const std::string pattern = temp;
    for (int attempt = 0; attempt < 8; ++attempt) {
        temp = pattern;
        const int fd = ::mkstemp(temp.data());
        if (fd < 0) return -1;
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        struct stat opened {}, named {};
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            ::lstat(temp.c_str(), &named) == 0 && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    return -1;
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
    if (path.empty() || !ReplacedPath(path, r.target)) return false;
    struct stat old {};
    const bool exists = ::stat(r.target.c_str(), &old) == 0;
    const std::size_t slash = r.target.rfind('/');
    std::string folder = FolderOf(r.target);
    if (folder.back() != '/') folder += '/';
    if (exists && (!S_ISREG(old.st_mode) || !WritableInPlace(r.target, old) || !RenameAllowed(folder, old)))
        return false;
    const std::string base = slash == std::string::npos ? r.target : r.target.substr(slash + 1);
    if (base.empty()) return false;
    const std::string prefix = "." + base + kTempTag;
    RemoveStaleTemporaries(folder, prefix);
    r.temp = folder + prefix + std::string(kTempRandomChars, 'X');
    r.fd = CreateLockedTemporary(r.temp);
    if (r.fd < 0) return false;
    // The new file keeps the owner, group and permissions of the one it
    // replaces, as far as this user may set them (it is the user's own
    // otherwise, as a file the user created).
    if (exists) {
        [[maybe_unused]] const int owned =
            ::fchown(r.fd, ::geteuid() == 0 ? old.st_uid : static_cast<uid_t>(-1), old.st_gid);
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
    // The lock stays until the name is taken, so that no sweep takes the
    // temporary file for a stale one meanwhile.
    const bool ok = ::fsync(r.fd) == 0 && ::rename(r.temp.c_str(), r.target.c_str()) == 0;
    if (!ok) ::unlink(r.temp.c_str());
    ::close(r.fd);
    r.fd = -1;
    if (!ok) return false;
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
    ::unlink(r.temp.c_str());
    ::close(r.fd);
    r.fd = -1;
}

}  // namespace orv
