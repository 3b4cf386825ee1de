#include "console/pipe_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace orv::console {

PipeInput::PipeInput(int fd) : fd_(fd) {}

void PipeInput::Fill(int timeoutMs) {
    if (eof_) return;
    pollfd p{fd_, POLLIN, 0};
    int wait = timeoutMs;
    for (;;) {
        const int r = poll(&p, 1, wait);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return;
        char buf[4096];
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            eof_ = true;
            return;
        }
        std::string_view got(buf, static_cast<size_t>(n));
        // A script is text: a NUL byte (a device of zeros, a binary file)
        // ends it.
        const size_t nul = got.find('\0');
        if (nul != std::string_view::npos) {
            Append(got.substr(0, nul));
            eof_ = true;
            return;
        }
        Append(got);
        // A file or a fast pipe is read on while it has more; a line at a
        // time would leave an Esc further on unseen.
        if (buffer_.size() >= 65536) return;
        wait = 0;
    }
}

// The rest of a line that was too long to keep is dropped up to its end.
void PipeInput::Append(std::string_view bytes) {
    if (dropping_) {
        const size_t end = bytes.find('\n');
        if (end == std::string_view::npos) return;
        dropping_ = false;
        bytes.remove_prefix(end + 1);
    }
    buffer_.append(bytes);
}

bool PipeInput::HasLine() const {
    return buffer_.find('\n') != std::string::npos || buffer_.size() > kKeptLine || (eof_ && !buffer_.empty());
}

std::string PipeInput::TakeLine() {
    const size_t end = buffer_.find('\n');
    if (end == std::string::npos && buffer_.size() > kKeptLine) {
        // Far longer than any command line: its start says enough.
        std::string line = buffer_.substr(0, kKeptLine);
        buffer_.clear();
        dropping_ = !eof_;
        return line;
    }
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end == std::string::npos ? std::string::npos : end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void PipeInput::TakeEsc() {
    if (!NextIsEsc()) return;
    buffer_.erase(0, 1);
    if (!buffer_.empty() && buffer_[0] == '\r') buffer_.erase(0, 1);
    if (!buffer_.empty() && buffer_[0] == '\n') buffer_.erase(0, 1);
}

}  // namespace orv::console
