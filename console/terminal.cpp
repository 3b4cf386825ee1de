#include "console/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace orv::console {

namespace {

// What a signal handler needs to give the terminal back: it may touch only
// plain data and async-signal-safe calls.
termios g_savedModes{};
volatile sig_atomic_t g_rawActive = 0;
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void RestoreModesNow() {
    if (!g_rawActive) return;
    g_rawActive = 0;
    static const char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
    [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, kLeave, sizeof kLeave - 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &g_savedModes);
}

// A signal that ends the program leaves the terminal as it was found, then
// ends the program as the signal would have.
void EndBySignal(int sig) {
    RestoreModesNow();
    signal(sig, SIG_DFL);
    raise(sig);
}

// A resize only has to end a wait for keys (the size is read after it).
void NoteResize(int) {}

void CatchEndingSignals() {
    struct sigaction a {};
    a.sa_handler = &EndBySignal;
    sigemptyset(&a.sa_mask);
    for (int sig : kEndingSignals) {
        struct sigaction previous {};
        // A signal the shell told us to ignore stays ignored.
        if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(sig, &a, nullptr);
    }
}

}  // namespace

bool Terminal::EnterRaw() {
    static_assert(sizeof(termios) <= sizeof(saved_));
    termios t{};
    if (tcgetattr(STDIN_FILENO, &t) != 0) return false;
    std::memcpy(saved_, &t, sizeof t);
    g_savedModes = t;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | ISTRIP);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &t) != 0) return false;
    raw_ = true;
    g_rawActive = 1;
    CatchEndingSignals();
    // SIGWINCH is held back except inside the wait for keys, so a resize
    // between two looks at the size still ends the next wait.
    struct sigaction resize {};
    resize.sa_handler = &NoteResize;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, nullptr);
    sigset_t winch;
    sigemptyset(&winch);
    sigaddset(&winch, SIGWINCH);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &winch, &before);
    sigdelset(&before, SIGWINCH);
    static_assert(sizeof(sigset_t) <= sizeof(waitMask_));
    std::memcpy(waitMask_, &before, sizeof before);
    Write("\x1b[?1049h\x1b[2J");
    return true;
}

void Terminal::Restore() {
    if (!raw_) return;
    raw_ = false;
    g_rawActive = 0;
    sigset_t winch;
    sigemptyset(&winch);
    sigaddset(&winch, SIGWINCH);
    sigprocmask(SIG_UNBLOCK, &winch, nullptr);
    Write("\x1b[0m\x1b[?25h\x1b[?1049l");
    termios t{};
    std::memcpy(&t, saved_, sizeof t);
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
}

int Terminal::Rows() const {
    winsize w{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_row > 0) return w.ws_row;
    return 24;
}

int Terminal::Columns() const {
    winsize w{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 0) return w.ws_col;
    return 80;
}

bool Terminal::Read(std::string& out, int timeoutMs) {
    out.clear();
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int r = 0;
    if (raw_) {
        sigset_t mask;
        std::memcpy(&mask, waitMask_, sizeof mask);
        timespec limit{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000L};
        r = ppoll(&p, 1, timeoutMs < 0 ? nullptr : &limit, &mask);
    } else {
        r = poll(&p, 1, timeoutMs);
    }
    if (r <= 0) return true;
    char buf[256];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n == 0) return false;
    if (n > 0) out.assign(buf, static_cast<size_t>(n));
    return true;
}

void Terminal::Write(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace orv::console
