/*
 * Sends text byte by byte through ConsolePutChar, which reads the shared interpreter, screen and
 * input state afresh for each byte, so a switch changed midway redirects the rest of a string. The
 * string, field and address helpers all end there, so capture and silencing apply to them too.
 * BeginOutputCapture and EndOutputCapture bracket output that a caller wants in its own buffer.
 */
#include "engine/console/console_output.h"

#include <cstring>

#include "engine/console/console_input.h"
#include "engine/console/format.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/console/screen.h"
#include "engine/cp932.h"
#include "engine/errors.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/command_line.h"
#include "engine/interp/interp_state.h"

namespace orv {

void ConsolePutChar(int ch) {
    auto& in = Interp();
    const int c = ch & 0xFF;
    // Counted before routing, so bytes that are later dropped count as well.
    ++in.ConsoleCharCount;
    if (in.ConsoleToWindow) {
        if (in.WindowCaptureSink) in.WindowCaptureSink(c);
        return;
    }
    if (in.OutputCapture) {
        const bool attributeByte = c == 0xFE || c == 0xFF;
        if (attributeByte && !Runtime().InInterpreter) return;
        const int limit = in.OutputCaptureLimit ? in.OutputCaptureLimit : Screen().ScreenColumns - 1;
        // Bytes past the limit are dropped, not passed on to the console.
        if (in.OutputCaptureCount < limit) {
            in.OutputCapture[in.OutputCaptureCount++] = static_cast<char>(c);
            in.OutputCapture[in.OutputCaptureCount] = 0;
        }
        return;
    }
    if (Screen().CurrentRegion != kRegionConsole) {
        ScreenPutChar(c);
        return;
    }
    if (!in.OutputOn) return;
    if (in.HoldForPrompt) {
        // Held bytes skip the log, yet LastOutputChar moves on as if they had been printed.
        Input().HeldOutput.push_back(static_cast<char>(c));
        in.LastOutputChar = static_cast<uint8_t>(c);
        return;
    }
    ConsoleOutChar(c);
    if (c >= 8 && c <= 0xFD && CmdLine().LogFile != 0) LogFilePutChar(c);
    in.LastOutputChar = static_cast<uint8_t>(c);
}

void ConsolePutString(const char* text) {
    if (!text) return;
    for (const char* p = text; *p; ++p) ConsolePutChar(static_cast<uint8_t>(*p));
}

void ConsolePutString(std::string_view text) {
    for (char c : text) ConsolePutChar(static_cast<uint8_t>(c));
}

void ConsolePutFromColumn(const char* text, int n) {
    if (!text) return;
    const std::string_view all(text);
    const int len = static_cast<int>(all.size());
    int i = 0;
    while (i < n && i < len) i += static_cast<int>(Cp932CharLength(all, static_cast<size_t>(i)));
    if (i > len) return;
    // With two two-byte characters and n = 3, i runs 0, 2, 4: a blank stands in for byte 3 and
    // output resumes at 4.
    if (i > n) ConsolePutChar(' ');  // the cut fell inside a two-byte character
    ConsolePutString(text + i);
}

void ConsolePutSignedField(const char* text) {
    ConsolePutString("    ");
    if (!text || text[0] != '-') ConsolePutChar(' ');
    ConsolePutString(text);
}

// The formatter's hexadecimal digits are upper-case: 0x1f40 prints as 00001F40 and a blank.
void PrintAddress(uint32_t v) { ConsolePrintf("%08lx ", v); }

void PrintAddressLine(uint32_t v) {
    ConsolePutChar('\n');
    PrintAddress(v);
}

int PauseForKey() {
    int key = GetKey();
    if (Input().PipedInput) {
        // Nobody answers a pause in a script: its next line is a command, not
        // a key. A ^C or Esc already typed still stops.
        ConsolePutChar('\n');
        return key == 3 || key == 27 ? 1 : 0;
    }
    if (key == 0) {
        // The message is a line feed, a blank and 17 two-byte characters:
        // 35 bytes to take back after the line feed.
        ConsolePutString(MessageString(msg::kBreakOrContinue));
        // The message names ^C: it ends the listing as Esc does.
        key = WaitKeyOrCtrlC();
        for (int i = 0; i < 35; ++i) ConsolePutString("\b \b");
    } else {
        // A key typed ahead answers the pause without the message; both branches leave the caret
        // at the start of a fresh row.
        ConsolePutChar('\n');
    }
    return key == 3 || key == 27 ? 1 : 0;
}

void BeginOutputCapture(char* buffer, uint16_t capacity) {
    auto& in = Interp();
    // Only the pointer is kept, so the buffer must stay alive until EndOutputCapture; a second
    // call replaces the first capture.
    in.OutputCapture = buffer;
    in.OutputCaptureCount = 0;
    in.OutputCaptureLimit = capacity ? static_cast<uint16_t>(capacity - 1) : 0;
    if (buffer) buffer[0] = 0;
}

void EndOutputCapture() {
    auto& in = Interp();
    in.OutputCapture = nullptr;
    in.OutputCaptureCount = 0;
    in.OutputCaptureLimit = 0;
}

}  // namespace orv
