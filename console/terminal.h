// The terminal under the interactive program: raw mode, size, reading bytes
// with a timeout, and writing UTF-8.
#pragma once

#include <string>

namespace orv::console {

class Terminal {
public:
    Terminal() = default;
    ~Terminal() { Restore(); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Raw keys, no echo, no signals from ^C (the engine reads them); the
    // alternate screen is used so the user's scrollback stays clean.
    bool EnterRaw();
    void Restore();

    int Rows() const;
    int Columns() const;

    // Bytes read within timeoutMs ("" on timeout, and when the terminal was
    // resized meanwhile); a negative timeoutMs waits for them without a
    // limit. False at end of input.
    bool Read(std::string& out, int timeoutMs);

    static void Write(const std::string& text);

private:
    bool raw_ = false;
    unsigned char saved_[128] = {};
    // The signal mask while waiting for keys: SIGWINCH let through.
    unsigned char waitMask_[128] = {};
};

}  // namespace orv::console
