// The engine's one character sink and the helpers built on it.
//
// ConsolePutChar picks its destination from global switches, in this order:
// window capture, output capture buffer, a screen region other than the
// console, and finally the console itself (with the log file) while output
// is on.
#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

void ConsolePutChar(int c);
void ConsolePutString(const char* text);
void ConsolePutString(std::string_view text);
// Prints text from byte n on; a two-byte character cut by n shows as a blank.
void ConsolePutFromColumn(const char* text, int n);
// Four blanks, a blank unless text begins with '-', then text.
void ConsolePutSignedField(const char* text);
// v as "%08lx ".
void PrintAddress(uint32_t v);
// A newline, then PrintAddress.
void PrintAddressLine(uint32_t v);

// The listing pause: 1 when the user asked to stop (^C or Esc), else 0.
int PauseForKey();

// Starts or ends capturing console output into buffer of capacity bytes (0:
// at least ScreenColumns bytes); the capture is kept NUL-terminated.
void BeginOutputCapture(char* buffer, uint16_t capacity = 0);
void EndOutputCapture();

}  // namespace orv
