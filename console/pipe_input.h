// The lines of a script on standard input (a pipe or a file), read without
// blocking the engine: the host looks ahead for an Esc byte that stops what
// runs and for the end of the input, and takes whole lines at the prompt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::console {

class PipeInput {
public:
    explicit PipeInput(int fd);

    // Reads what has arrived, waiting at most timeoutMs for something.
    void Fill(int timeoutMs);
    // A whole line is there (or the last, unended one at the end of input).
    bool HasLine() const;
    // The next line without its line end (and a CR before it).
    std::string TakeLine();
    // The input has ended and every line has been taken.
    bool Ended() const { return eof_ && buffer_.empty(); }
    // The next byte is Esc: the key that stops a listing, a loop or a run.
    bool NextIsEsc() const { return !buffer_.empty() && buffer_[0] == '\x1b'; }
    // Takes that Esc; a line that held nothing else goes with it.
    void TakeEsc();

    // Lines longer than this are cut here; the host refuses them anyway.
    static constexpr size_t kKeptLine = 4096;

private:
    void Append(std::string_view bytes);

    int fd_;
    bool dropping_ = false;
    bool eof_ = false;
    std::string buffer_;
};

}  // namespace orv::console
