/*
 * Turns argument text into values with masks in which a 1 bit counts and a 0 bit is don't care,
 * and turns such a pair back into text. The masked readers walk the digits at ScanPointer to build
 * the mask, then have the argument scanner read the same stretch with each X taken as 0. The
 * 64-bit masked reader splits long text and runs the 32-bit one on both parts.
 */
#include "target/settings/option_values.h"

#include <cctype>
#include <cstring>
#include <string>

#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"

namespace orv {

namespace {

bool IsDontCare(char c) { return c == 'X' || c == 'x'; }

// Reads the next argument from a copy of the text in which the don't-care
// digits of the first `length` characters read as 0, then moves the real
// scanner as far as the copy's moved.
uint32_t ScanWithDontCares(size_t length) {
    auto& in = Interp();
    const char* original = in.ScanPointer;
    std::string copy(original);
    for (size_t i = 0; i < length && i < copy.size(); ++i)
        if (IsDontCare(copy[i])) copy[i] = '0';
    in.ScanPointer = copy.c_str();
    const uint32_t value = ScanNextArgument();
    // One 0 replaces one X, so an offset in the copy is the same offset in the original.
    // ScanPointer must leave the copy here, since the copy dies on return.
    in.ScanPointer = original + (in.ScanPointer - copy.c_str());
    return value;
}

// The value the argument scanner reads ends at a blank as well, so the mask
// does too.
bool EndsBitPattern(char c) { return c == 0 || c == ',' || c == ' ' || c == '\t'; }
bool EndsMaskedValue(char c) { return c == 0 || c == ',' || c == '\t' || c == ' ' || c == '/' || c == '-'; }

bool IsBlankOrEnd(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == 0 || (u >= 1 && u <= 32);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

uint16_t ParseBitPattern16(uint16_t& mask) {
    SkipBlanks();
    const char* p = Interp().ScanPointer;
    uint32_t m = 0xFFFF;
    size_t length = 0;
    if (*p == '@') {
        // The mask starts as all ones and takes one bit per digit from the right, so bits above
        // the written digits stay significant: @1X0 gives mask 0xFFFD.
        for (const char* q = p + 1; !EndsBitPattern(*q); ++q) m = (m << 1) | (IsDontCare(*q) ? 0 : 1);
        length = std::strcspn(p, ", \t");
    }
    mask = static_cast<uint16_t>(m);
    return static_cast<uint16_t>(ScanWithDontCares(length));
}

uint32_t ParseMaskedValue(uint32_t& mask) {
    SkipBlanks();
    const char* p = Interp().ScanPointer;
    uint32_t m = 0xFFFFFFFFu;
    const bool binary = *p == '@';
    size_t length = 0;
    // The "@" itself passes through this loop and shifts in a 1, which matches the ones already
    // above the digits. In hex each digit moves four bits: 12XX gives mask 0xFFFFFF00 and is
    // scanned as 1200.
    for (const char* q = p; !EndsMaskedValue(*q); ++q, ++length) {
        if (binary)
            m = (m << 1) | (IsDontCare(*q) ? 0 : 1);
        else
            m = (m << 4) | (IsDontCare(*q) ? 0 : 15);
    }
    mask = m;
    return ScanWithDontCares(length);
}

void ParseMaskedValue64(uint32_t value[2], uint32_t mask[2]) {
    SkipBlanks();
    auto& in = Interp();
    const char* p = in.ScanPointer;
    size_t length = 0;
    while (!IsBlankOrEnd(p[length]) && p[length] != ',' && p[length] != '=') ++length;
    if (length <= 8) {
        value[1] = 0;
        mask[1] = 0xFFFFFFFFu;
        value[0] = ParseMaskedValue(mask[0]);
        return;
    }
    // The low word takes the last eight digits: twelve digits split into four high and eight low.
    const size_t highLength = std::min<size_t>(length - 8, 8);
    // The high part is read on its own so that it cannot run into the low one.
    const std::string high(p, highLength);
    in.ScanPointer = high.c_str();
    value[1] = ParseMaskedValue(mask[1]);
    in.ScanPointer = p + highLength;
    value[0] = ParseMaskedValue(mask[0]);
}

void ParseHex64(uint32_t* high, uint32_t& low) {
    if (high == nullptr) {
        low = ScanArgument();
        return;
    }
    SkipBlanks();
    auto& in = Interp();
    const char* p = in.ScanPointer;
    size_t length = 0;
    while (!IsBlankOrEnd(p[length]) && p[length] != ',') ++length;
    uint64_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        // A set top nibble would be lost by the next shift. Leading zeros leave it clear, so they
        // do not count towards the 16 digits.
        const int d = HexDigit(p[i]);
        // More than 16 digits do not fit: refused, not cut.
        if (d < 0 || (value >> 60) != 0) {
            ErrorFlag() = 1;
            return;
        }
        value = (value << 4) | static_cast<unsigned>(d);
    }
    // Both words are written only after the last digit has passed, so a refused text changes
    // neither.
    low = static_cast<uint32_t>(value);
    *high = static_cast<uint32_t>(value >> 32);
    in.ScanPointer = p + length;
}

std::string MaskedValueText(uint32_t value, uint32_t mask, int digits) {
    bool partial = false;
    for (int n = 0; n < digits; ++n) {
        const uint32_t nibble = (mask >> (4 * n)) & 15;
        if (nibble != 0 && nibble != 15) partial = true;
    }
    std::string text;
    // One partly masked nibble turns the whole text binary. With two digits, value 0x12 and mask
    // 0xF0 give "1X", while mask 0xF1 gives "@0001XXX0".
    if (partial) {
        text.push_back('@');
        for (int bit = digits * 4 - 1; bit >= 0; --bit)
            text.push_back(((mask >> bit) & 1) == 0 ? 'X' : ((value >> bit) & 1) ? '1' : '0');
        return text;
    }
    static const char kHex[] = "0123456789abcdef";
    for (int n = digits - 1; n >= 0; --n) {
        const uint32_t shift = 4 * static_cast<uint32_t>(n);
        text.push_back(((mask >> shift) & 15) == 0 ? 'X' : kHex[(value >> shift) & 15]);
    }
    return text;
}

}  // namespace orv
