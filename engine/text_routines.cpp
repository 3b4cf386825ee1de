#include "engine/text_routines.h"

#include <cctype>
#include <cstring>

namespace orv {

int CopyString(char* dst, const char* src) {
    const size_t n = std::strlen(src) + 1;
    std::memmove(dst, src, n);
    return static_cast<int>(n);
}

int StringCompare(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && *x == *y) ++x, ++y;
    return static_cast<int>(*x) - static_cast<int>(*y);
}

int StringCompareNoCase(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && std::toupper(*x) == std::toupper(*y)) ++x, ++y;
    return std::toupper(*x) - std::toupper(*y);
}

void StringAppend(char* dst, const char* src) { std::memmove(dst + std::strlen(dst), src, std::strlen(src) + 1); }

int StringLength(const char* text) { return static_cast<int>(std::strlen(text)); }

void MoveMemory(const void* src, void* dst, uint32_t n) { std::memmove(dst, src, n); }

void FillMemory(void* dst, uint32_t n, uint8_t byte) { std::memset(dst, byte, n); }

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

int DecimalText(char* buffer, uint16_t v) {
    char digits[6];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v = static_cast<uint16_t>(v / 10);
    } while (v);
    for (int i = 0; i < n; ++i) buffer[i] = digits[n - 1 - i];
    buffer[n] = 0;
    return n;
}

}  // namespace orv
