/*
 * Turns a 32-bit field value into short text by a printf-like format, without calling printf.
 * IOFormatPut walks the format, has ParseConversion read each '%' into a Conversion and lets
 * Convert build the number. IOPutFormatRadix goes through the same parser, so both read a format
 * alike. No state is kept between calls.
 */
#include "ioview/io_put_format.h"

#include <algorithm>

#include "ioview/io_core.h"

namespace orv {

// A format without '%' comes back unchanged. "%%" becomes "%l%", which still prints as '%' because
// ParseConversion skips the 'l'.
std::string IOPutFormatStored(std::string_view written) {
    std::string out(written);
    const size_t percent = out.find('%');
    if (percent == std::string::npos) return out;
    size_t at = percent + 1;
    while (at < out.size() && out[at] >= '0' && out[at] <= '9') ++at;
    out.insert(at, 1, 'l');
    if (at + 1 < out.size() && out[at + 1] == 'x') out[at + 1] = 'X';
    return out;
}

namespace {

struct Conversion {
    bool Left = false;
    bool Zero = false;
    bool Plus = false;
    bool Space = false;
    bool Alternate = false;
    size_t Width = 0;
    bool HasPrecision = false;
    size_t Precision = 0;
};

// Digits come out lowest first and are reversed at the end: 26 in base 16 gives 'a', '1', then
// "1a". The loop runs once even for 0, so the result is never empty and Convert may read its first
// character.
std::string Digits(uint32_t v, unsigned base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    do {
        s.push_back(set[v % base]);
        v /= base;
    } while (v != 0);
    std::reverse(s.begin(), s.end());
    return s;
}

std::string Convert(char c, const Conversion& cv, uint32_t value) {
    std::string sign;
    std::string digits;
    switch (c) {
    case 'd':
    case 'i': {
        const auto s = static_cast<int32_t>(value);
        // Negated as unsigned, because -2147483648 has no positive int32_t: 0x80000000 stays
        // 2147483648, and 0xFFFFFFFF becomes 1 with the sign "-".
        const uint32_t magnitude = s < 0 ? 0u - value : value;
        digits = Digits(magnitude, 10, false);
        if (s < 0) sign = "-";
        else if (cv.Plus) sign = "+";
        else if (cv.Space) sign = " ";
        break;
    }
    case 'u': digits = Digits(value, 10, false); break;
    case 'o':
        digits = Digits(value, 8, false);
        if (cv.Alternate && digits[0] != '0') digits.insert(0, "0");
        break;
    default:
        digits = Digits(value, 16, c == 'X');
        // The prefix goes into sign so that zero padding lands behind it: "%#06x" with 31 gives
        // "0x001f".
        if (cv.Alternate && value != 0) sign = c == 'X' ? "0X" : "0x";
        break;
    }
    if (cv.HasPrecision) {
        if (cv.Precision == 0 && value == 0) digits.clear();
        if (digits.size() < cv.Precision) digits.insert(0, cv.Precision - digits.size(), '0');
    }
    const size_t length = sign.size() + digits.size();
    if (length >= cv.Width) return sign + digits;
    const size_t pad = cv.Width - length;
    if (cv.Left) return sign + digits + std::string(pad, ' ');
    // Zero padding gives way to '-' and to a precision: "%08.3d" with 5 gives five blanks and
    // "005".
    if (cv.Zero && !cv.HasPrecision) return sign + std::string(pad, '0') + digits;
    return std::string(pad, ' ') + sign + digits;
}

// Reads the flags, width and precision of a conversion from just behind its
// '%'; i ends on the conversion character. Widths are clipped, so a format
// cannot ask for more than the text can hold.
char ParseConversion(std::string_view format, size_t& i, Conversion& cv) {
    // Digits go to the width until a '.' turns them to the precision. A '0' is a flag only while
    // the width is still 0: "%08X" sets Zero and Width 8, "%10d" gives Width 10.
    size_t* number = &cv.Width;
    for (; i < format.size(); ++i) {
        const char f = format[i];
        if (f == '-') cv.Left = true;
        else if (f == '+') cv.Plus = true;
        else if (f == ' ') cv.Space = true;
        else if (f == '#') cv.Alternate = true;
        else if (f == '0' && *number == 0 && number == &cv.Width) cv.Zero = true;
        else if (f >= '0' && f <= '9') *number = std::min(*number * 10 + static_cast<size_t>(f - '0'), kIOPutTextMax);
        else if (f == '.') {
            cv.HasPrecision = true;
            number = &cv.Precision;
        } else if (f == 'l' || f == 'h') {
            continue;
        } else {
            break;
        }
    }
    return i < format.size() ? format[i] : '\0';
}

bool IsIntegerConversion(char c) { return c != '\0' && std::string_view("diuoxX").find(c) != std::string_view::npos; }

}  // namespace

std::string IOFormatPut(std::string_view format, uint32_t value) {
    std::string out;
    // There is one value to show, so a second integer conversion is copied as text: "%d/%d" with 7
    // gives "7/%d".
    bool converted = false;
    size_t i = 0;
    while (i < format.size() && out.size() < kIOPutTextMax) {
        if (format[i] != '%') {
            // A two-byte character goes whole, so its second byte is never
            // taken for a '%'.
            const size_t n = Cp932CharLength(format, i);
            out.append(format.substr(i, n));
            i += n;
            continue;
        }
        const size_t start = i++;
        Conversion cv;
        const char c = ParseConversion(format, i, cv);
        if (c == '%') {
            out.push_back('%');
            ++i;
        } else if (!converted && IsIntegerConversion(c)) {
            out += Convert(c, cv, value);
            converted = true;
            ++i;
        } else {
            // Not a conversion this formatter makes: shown as written.
            const size_t end = c == '\0' ? i : i + 1;
            out.append(format.substr(start, end - start));
            i = end;
        }
    }
    // The loop tests the length between pieces, so the last piece can run past the limit and is
    // cut here.
    return std::string(Cp932Prefix(out, kIOPutTextMax));
}

int IOPutFormatRadix(std::string_view format) {
    for (size_t i = 0; i < format.size(); ++i) {
        if (IsCp932Lead(static_cast<unsigned char>(format[i]))) {
            ++i;
            continue;
        }
        if (format[i] != '%') continue;
        ++i;
        Conversion cv;
        const char c = ParseConversion(format, i, cv);
        // "%%" and unknown conversions are passed over; i stands on their last character and the
        // loop steps past it.
        if (!IsIntegerConversion(c)) continue;
        return c == 'o' ? 8 : (c == 'x' || c == 'X') ? 16 : 10;
    }
    return 0;
}

}  // namespace orv
