// The engine's own printf dialect: conversions d u o x X c s only, upper-case
// hexadecimal digits for x and X, flags '-' and '0', '*' widths and
// precisions, a precision cuts every conversion, 'l' ignored. In target mode
// (PRINTF) the escape is '&' and %s reads its string from target memory.
//
// Every conversion takes exactly one 32-bit word; %s takes a pointer. The
// arguments are given as a list of FormatArg so pointers survive on 64-bit
// hosts.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>

#include "engine/console/console_output.h"
#include "engine/console/format_state.h"

namespace orv {

// One argument word: a 32-bit number, or a host string for %s.
struct FormatArg {
    uint32_t value = 0;
    const char* text = nullptr;

    FormatArg() = default;
    template <class T, class = std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>>
    FormatArg(T v) : value(static_cast<uint32_t>(v)) {}
    FormatArg(const char* s) : text(s) {}
    FormatArg(char* s) : text(s) {}
    FormatArg(const std::string& s) : text(s.c_str()) {}
    FormatArg(const unsigned char* s) : text(reinterpret_cast<const char*>(s)) {}
};

using CharSink = std::function<void(int c)>;

void SetTargetByteReader(TargetByteReader reader);

// Longest target string %s prints in target mode.
inline constexpr int kTargetStringLimit = 1024;

void FormatOutput(const CharSink& put, const char* format, std::span<const FormatArg> args);

void ConsolePrintfArgs(const char* format, std::span<const FormatArg> args);
template <class... A>
void ConsolePrintf(const char* format, const A&... a) {
    const FormatArg list[] = {FormatArg(a)..., FormatArg()};
    ConsolePrintfArgs(format, std::span<const FormatArg>(list, sizeof...(A)));
}

// Formats into buffer (NUL-terminated); gives the number of characters
// stored without the NUL. The caller gives a buffer large enough.
int FormatToBufferArgs(char* buffer, const char* format, std::span<const FormatArg> args);
template <class... A>
int FormatToBuffer(char* buffer, const char* format, const A&... a) {
    const FormatArg list[] = {FormatArg(a)..., FormatArg()};
    return FormatToBufferArgs(buffer, format, std::span<const FormatArg>(list, sizeof...(A)));
}

// The same into a std::string (no caller buffer to size).
std::string FormatToStringArgs(const char* format, std::span<const FormatArg> args);
template <class... A>
std::string FormatToString(const char* format, const A&... a) {
    const FormatArg list[] = {FormatArg(a)..., FormatArg()};
    return FormatToStringArgs(format, std::span<const FormatArg>(list, sizeof...(A)));
}

// Digits of value in base, written backwards ending before end; gives the
// first digit. At least one digit.
char* NumberToDigits(int32_t value, int base, char* end);
char* UnsignedToDigits(uint32_t value, int base, char* end);

}  // namespace orv
