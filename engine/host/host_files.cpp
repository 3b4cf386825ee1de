#include "engine/host/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/host/host_state.h"
#include "engine/host/host_text.h"
#include "engine/host/host_paths.h"
#include "engine/session_state.h"

namespace orv {

namespace {

// Handles start above 1 (callers use 0 for "none" and 1 for "to be opened")
// and stay within 16 bits.
constexpr int kFirstHandle = 5;
constexpr int kLastHandle = 0x7FFF;

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x < 0x80) x = static_cast<unsigned char>(std::tolower(x));
        if (y < 0x80) y = static_cast<unsigned char>(std::tolower(y));
        if (x != y) return false;
    }
    return true;
}

// The entry of folder whose name equals name without regard to case, or "".
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (d == nullptr) return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (SameIgnoringCase(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// The host path of a cp932 name with '\' or '/' separators: the exact path
// when it exists, else each missing part looked for without regard to case.
std::string ResolvePath(std::string_view name) {
    std::string path = Cp932ToUtf8(name);
    // After the conversion a '\' is a separator for sure (in cp932 it may be
    // the second byte of a two-byte character).
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || Exists(path)) return path;

    std::string resolved;
    std::size_t pos = 0;
    if (path[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        std::string candidate = resolved + part;
        if (!part.empty() && !Exists(candidate)) {
            std::string match = FindIgnoringCase(resolved, part);
            if (!match.empty()) candidate = resolved + match;
        }
        resolved = candidate;
        if (slash == std::string::npos) break;
        resolved += '/';
        pos = slash + 1;
    }
    return resolved;
}

int AddHandle(int fd) {
    auto& files = S().host.Files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i] < 0) {
            files[i] = fd;
            return kFirstHandle + static_cast<int>(i);
        }
    }
    if (kFirstHandle + static_cast<int>(files.size()) > kLastHandle) {
        ::close(fd);
        return -1;
    }
    files.push_back(fd);
    return kFirstHandle + static_cast<int>(files.size()) - 1;
}

int Descriptor(int handle) {
    auto& files = S().host.Files;
    if (handle < kFirstHandle) return -1;
    std::size_t i = static_cast<std::size_t>(handle - kFirstHandle);
    return i < files.size() ? files[i] : -1;
}

// Opens with the sharing of the designs: readers share, writers are alone.
// The locks are advisory, so only our own opens see them.
int OpenShared(const std::string& path, int flags, bool exclusive) {
    int fd = OpenNonBlocking(path, flags);
    if (fd < 0) return -1;
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return AddHandle(fd);
}

// Closes every handle, each descriptor once. A file being replaced that was
// never committed leaves no temporary file behind: its descriptor is closed
// with it.
void CloseEveryHandle(HostState& host) {
    for (auto& [handle, r] : host.Replacing) {
        AbandonReplacement(r);
        host.Files[static_cast<std::size_t>(handle - kFirstHandle)] = -1;
    }
    host.Replacing.clear();
    for (int& fd : host.Files) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

}  // namespace

HostState::~HostState() { CloseEveryHandle(*this); }

HostState& HostLayer() { return S().host; }

std::string HostFileName(std::string_view name) { return ResolvePath(name); }

bool FileExists(std::string_view name) {
    std::string path = ResolvePath(name);
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileCouldBeCreated(std::string_view name) {
    const std::string path = ResolvePath(name);
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) == 0) return false;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool FileLargerThan(int handle, int64_t limit) {
    struct stat st {};
    const int fd = Descriptor(handle);
    return fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > limit;
}

int FileOpen(std::string_view name, int mode) {
    int flags;
    switch (mode) {
    case kFileModeRead: flags = O_RDONLY; break;
    case kFileModeWrite: flags = O_WRONLY; break;
    case kFileModeReadWrite: flags = O_RDWR; break;
    default: return -1;
    }
    std::string path = ResolvePath(name);
    if (path.empty()) return -1;
    // A missing file, a folder or a pipe is refused by the open itself.
    return OpenShared(path, flags, mode != kFileModeRead);
}

int FileCreate(std::string_view name) {
    std::string path = ResolvePath(name);
    if (path.empty()) return -1;
    // The file is emptied only once it is ours: a log that another session
    // still writes is refused whole, not refused after being cut to nothing.
    // Only a regular file is emptied; a device (a terminal, /dev/null) has
    // nothing to cut and is written as it is, as O_TRUNC would leave it.
    int fd = OpenNonBlocking(path, O_RDWR | O_CREAT);
    if (fd < 0) return -1;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || (regular && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return -1;
    }
    return AddHandle(fd);
}

int FileCreateNew(std::string_view name) {
    std::string path = ResolvePath(name);
    if (path.empty()) return -1;
    return OpenShared(path, O_RDWR | O_CREAT | O_EXCL, false);
}

int FileOpenAppend(std::string_view name) {
    std::string path = ResolvePath(name);
    if (path.empty()) return -1;
    return OpenShared(path, O_WRONLY | O_CREAT | O_APPEND, false);
}

int FileCreateReplacing(std::string_view name) {
    Replacement r;
    if (!BeginReplacement(ResolvePath(name), r)) return -1;
    const int handle = AddHandle(r.fd);
    if (handle < 0) {
        // AddHandle closed the descriptor.
        ::unlink(r.temp.c_str());
        return -1;
    }
    S().host.Replacing[handle] = std::move(r);
    return handle;
}

int FileCommit(int handle) {
    auto& replacing = S().host.Replacing;
    const auto it = replacing.find(handle);
    if (it == replacing.end()) {
        FileClose(handle);
        return -1;
    }
    Replacement r = std::move(it->second);
    replacing.erase(it);
    S().host.Files[static_cast<std::size_t>(handle - kFirstHandle)] = -1;
    return FinishReplacement(r) ? 0 : -1;
}

void FileClose(int handle) {
    int fd = Descriptor(handle);
    if (fd < 0) return;
    auto& replacing = S().host.Replacing;
    if (const auto it = replacing.find(handle); it != replacing.end()) {
        AbandonReplacement(it->second);
        replacing.erase(it);
    } else {
        ::close(fd);
    }
    S().host.Files[static_cast<std::size_t>(handle - kFirstHandle)] = -1;
}

int FileDelete(std::string_view name) {
    std::string path = ResolvePath(name);
    if (path.empty()) return -1;
    return ::unlink(path.c_str()) == 0 ? 0 : -1;
}

int FileRead(int handle, void* buffer, int count) {
    int fd = Descriptor(handle);
    if (fd < 0 || count < 0) return -1;
    char* p = static_cast<char*>(buffer);
    int done = 0;
    while (done < count) {
        ssize_t n = ::read(fd, p + done, static_cast<std::size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return done > 0 ? done : -1;
        }
        if (n == 0) break;
        done += static_cast<int>(n);
    }
    return done;
}

int FileWrite(int handle, const void* buffer, int count) {
    int fd = Descriptor(handle);
    if (fd < 0 || count < 0 || count > 0xFFFF) return -1;
    const char* p = static_cast<const char*>(buffer);
    int done = 0;
    while (done < count) {
        ssize_t n = ::write(fd, p + done, static_cast<std::size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += static_cast<int>(n);
    }
    return count;
}

int FileFlush(int handle) {
    int fd = Descriptor(handle);
    if (fd < 0) return -1;
    return ::fsync(fd) == 0 ? 0 : -1;
}

int FileRename(std::string_view from, std::string_view to) {
    std::string source = ResolvePath(from);
    std::string target = ResolvePath(to);
    if (source.empty() || target.empty()) return -1;
    return ::rename(source.c_str(), target.c_str()) == 0 ? 0 : -1;
}

void KeepRunningPastFileSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

int32_t FileSeek(int handle, int32_t offset, int origin) {
    int fd = Descriptor(handle);
    int whence;
    switch (origin) {
    case kSeekStart: whence = SEEK_SET; break;
    case kSeekCurrent: whence = SEEK_CUR; break;
    case kSeekEnd: whence = SEEK_END; break;
    default: return -1;
    }
    if (fd < 0) return -1;
    off_t pos = ::lseek(fd, offset, whence);
    if (pos < 0 || pos > 0x7FFFFFFF) return -1;
    return static_cast<int32_t>(pos);
}

std::vector<std::string> ListDirectory(std::string_view folder, std::string_view pattern) {
    std::string dir = folder.empty() ? std::string(".") : ResolvePath(folder);
    std::string pat = Cp932ToUtf8(pattern);
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (::fnmatch(pat.c_str(), e->d_name, FNM_CASEFOLD | FNM_PERIOD | FNM_NOESCAPE) != 0) continue;
        std::string full = dir + "/" + e->d_name;
        struct stat st {};
        if (::stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        names.push_back(Utf8ToCp932(e->d_name));
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

void CloseAllFiles() { CloseEveryHandle(S().host); }

}  // namespace orv
