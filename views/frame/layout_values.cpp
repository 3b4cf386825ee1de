/*
 * Parses the numbers of key lines by moving the caller's pointer through NUL-terminated text, so
 * that successive calls read successive fields.
 */
#include "views/frame/layout_values.h"

#include <cstddef>

namespace orv {

namespace {

// The 99 for other characters, the closing NUL included, lies above the largest radix these digits
// can serve (36), so it ends the loop in ParseNumber.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

bool ReadSigned(const char*& p, int32_t& out) {
    const bool negative = *p == '-';
    if (negative) ++p;
    bool error = false;
    const uint32_t v = ParseNumber(p, 10, error);
    if (error) return false;
    // The sign is applied in unsigned arithmetic, so -2147483648 reads without a signed overflow.
    out = static_cast<int32_t>(negative ? 0u - v : v);
    return true;
}

}  // namespace

uint32_t ParseNumber(const char*& p, int radix, bool& error) {
    uint32_t value = 0;
    bool any = false;
    for (;; ++p) {
        const int d = DigitValue(*p);
        if (d >= radix) break;
        value = value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d);
        any = true;
    }
    if (!any) error = true;
    return value;
}

int ParseLayoutValues(const char*& p, LayoutValues& values) {
    if (*p == ',') ++p;
    if (*p != '[') return ReadSigned(p, values[0]) ? 1 : kLayoutValuesBadNumber;
    ++p;
    for (int count = 0;;) {
        if (!ReadSigned(p, values[static_cast<std::size_t>(count)])) return kLayoutValuesBadNumber;
        // A tenth number is already stored here, which is why LayoutValues has ten slots for a
        // limit of nine.
        if (++count > kLayoutValuesMax) return kLayoutValuesUnclosed;
        if (*p == ']') {
            ++p;
            return count;
        }
        if (*p != ',') return kLayoutValuesBadNumber;
        ++p;
    }
}

}  // namespace orv
