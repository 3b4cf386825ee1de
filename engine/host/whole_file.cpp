/*
 * Reads a file into a string chunk by chunk, and replaces one through a Replacement that is begun,
 * written and then either finished or abandoned. The two writing functions share one path: the
 * first maps its name with HostFileName and hands on to the second.
 */
#include "engine/host/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "engine/host/host_files.h"
#include "engine/host/host_paths.h"

namespace orv {

namespace {

// write may take only part of the bytes, so what it took is cut off the front and the rest tried
// again. A return of 0 counts as failure, or the loop might never end.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(std::string_view name, std::size_t maxBytes) {
    const std::string path = HostFileName(name);
    const int fd = OpenNonBlocking(path, O_RDONLY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // A file of exactly maxBytes still passes.
    if (::fstat(fd, &st) != 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    std::vector<char> chunk(65536);
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        // The end is a read of 0 bytes, not the size from fstat: 100000 bytes need at least two
        // reads, then one that returns 0.
        if (n == 0) break;
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool WriteFileAtomically(std::string_view name, std::string_view bytes, const WriteStep& writeStep) {
    return WriteHostFileAtomically(HostFileName(name), bytes, writeStep);
}

bool WriteHostFileAtomically(const std::string& path, std::string_view bytes, const WriteStep& writeStep) {
    Replacement r;
    if (!BeginReplacement(path, r)) return false;
    if (!(writeStep ? writeStep(r.fd, bytes) : WriteAll(r.fd, bytes))) {
        AbandonReplacement(r);
        return false;
    }
    return FinishReplacement(r);
}

}  // namespace orv
