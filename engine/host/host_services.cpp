/*
 * Serves a session that has no window: beeps and message boxes go to the error stream, time comes
 * from the system clocks, and the clipboard is a string in the session state. Host() chooses
 * between these defaults and a host's own object at each call, so a replacement takes effect from
 * the next call.
 */
#include "engine/host/host_services.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/host/host_text.h"
#include "engine/session_state.h"

namespace orv {

void HostServices::Beep() {
    if (isatty(STDERR_FILENO)) {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
}

// Without a window, a box is a line on the error stream answered with its
// default button.
int HostServices::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
    std::string t = Cp932ToUtf8(text);
    std::string c = Cp932ToUtf8(caption);
    std::fprintf(stderr, "[%s] %s\n", c.c_str(), t.c_str());
    // Style 0x104 (MbYesNo with MbDefaultButton2) answers No; 0x4 alone answers Yes.
    if (style & MbYesNo) return (style & MbDefaultButton2) ? MbAnswerNo : MbAnswerYes;
    if (style & MbOkCancel) return (style & MbDefaultButton2) ? MbAnswerCancel : MbAnswerOk;
    return MbAnswerOk;
}

uint32_t HostServices::TickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    // The cut to 32 bits wraps after about 49.7 days; an unsigned difference of two readings stays
    // right across one wrap.
    return static_cast<uint32_t>(ms);
}

void HostServices::SleepMs(uint32_t ms) {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // When a signal interrupts the sleep, nanosleep leaves the remaining time in ts, so the next
    // round sleeps only the rest.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

TimeOfDay HostServices::LocalTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000)};
}

std::string HostServices::ClipboardText() { return S().host.Clipboard; }

void HostServices::SetClipboardText(std::string_view text) { S().host.Clipboard = std::string(text); }

HostServices& Host() {
    HostState& h = S().host;
    return h.Services ? *h.Services : h.SystemServices;
}

// Null brings the system services back.
void SetHostServices(HostServices* services) { S().host.Services = services; }

}  // namespace orv
