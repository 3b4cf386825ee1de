#include "engine/console/format.h"

#include "engine/console/console_output.h"
#include "engine/session_state.h"

namespace orv {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";
constexpr int kNoPrecision = 32767;

// The argument list as the formatter consumes it: one word per conversion;
// a list that runs out gives 0 (a format with more conversions than
// arguments prints zeros instead of reading past the list).
class ArgCursor {
public:
    explicit ArgCursor(std::span<const FormatArg> args) : args_(args) {}
    const FormatArg& Next() {
        static const FormatArg none;
        return pos_ < args_.size() ? args_[pos_++] : none;
    }

private:
    std::span<const FormatArg> args_;
    std::size_t pos_ = 0;
};

// Widths and precisions stop growing at six digits, written or taken from
// an argument alike: a field of two thousand million blanks would keep the
// console (and an open log) busy for minutes without a way to stop it.
constexpr int kFieldLimit = 999999;

int ReadNumber(const char*& p) {
    int v = 0;
    while (*p >= '0' && *p <= '9') {
        if (v < kFieldLimit / 10 + 1) v = v * 10 + (*p - '0');
        ++p;
    }
    return v;
}

int FieldArgument(uint32_t word) {
    const int32_t v = static_cast<int32_t>(word);
    return v > kFieldLimit ? kFieldLimit : v;
}

// The target string at address, up to its NUL, at most kTargetStringLimit
// characters, ending early at a failing read.
std::string TargetString(uint32_t address) {
    std::string s;
    const TargetByteReader read = Format().TargetReader;
    if (read == nullptr) return s;
    for (int i = 0; i < kTargetStringLimit; ++i) {
        uint8_t b = 0;
        if (!read(address + static_cast<uint32_t>(i), b) || b == 0) break;
        s.push_back(static_cast<char>(b));
    }
    return s;
}

}  // namespace

FormatState& Format() { return S().format; }

void SetTargetByteReader(TargetByteReader reader) { Format().TargetReader = reader; }

char* NumberToDigits(int32_t value, int base, char* end) {
    uint32_t v = static_cast<uint32_t>(value);
    do {
        *--end = kDigits[v % static_cast<uint32_t>(base)];
        v /= static_cast<uint32_t>(base);
    } while (v != 0);
    return end;
}

char* UnsignedToDigits(uint32_t value, int base, char* end) {
    if (value & 0x80000000u) {
        // The last digit from half the value, so the rest fits a signed word.
        uint32_t half = value >> 1;
        uint32_t b2 = static_cast<uint32_t>(base) / 2;
        uint32_t rest = half / b2;
        uint32_t last = (half % b2) * 2 + (value & 1);
        *--end = kDigits[last];
        if (rest == 0) return end;
        return NumberToDigits(static_cast<int32_t>(rest), base, end);
    }
    return NumberToDigits(static_cast<int32_t>(value), base, end);
}

void FormatOutput(const CharSink& put, const char* format, std::span<const FormatArg> args) {
    const char escape = Format().PrintfTargetMode ? '&' : '%';
    ArgCursor arg(args);
    char digits[16];
    for (const char* p = format; *p != 0; ++p) {
        if (*p != escape) {
            put(static_cast<unsigned char>(*p));
            continue;
        }
        ++p;
        if (*p == 0) {
            // A format that ends in its escape prints the escape itself.
            put(static_cast<unsigned char>(escape));
            break;
        }
        bool left = false;
        char pad = ' ';
        if (*p == '-') {
            left = true;
            ++p;
        }
        if (*p == '0') pad = '0';  // also the first width digit
        int width = 0;
        if (*p == '*') {
            width = FieldArgument(arg.Next().value);
            ++p;
        } else {
            width = ReadNumber(p);
        }
        int precision = kNoPrecision;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                precision = FieldArgument(arg.Next().value);
                ++p;
            } else {
                precision = ReadNumber(p);
            }
        }
        if (*p == 'l') ++p;
        if (*p == 0) {
            put(static_cast<unsigned char>(escape));
            break;
        }

        std::string_view text;
        std::string owned;
        char* end = digits + sizeof digits;
        switch (*p) {
        case 'd': {
            int32_t v = static_cast<int32_t>(arg.Next().value);
            char* first;
            if (v < 0) {
                first = UnsignedToDigits(0u - static_cast<uint32_t>(v), 10, end);
                *--first = '-';
            } else {
                first = NumberToDigits(v, 10, end);
            }
            text = std::string_view(first, static_cast<std::size_t>(end - first));
            break;
        }
        case 'u':
            text = [&] {
                char* f = UnsignedToDigits(arg.Next().value, 10, end);
                return std::string_view(f, static_cast<std::size_t>(end - f));
            }();
            break;
        case 'o':
            text = [&] {
                char* f = UnsignedToDigits(arg.Next().value, 8, end);
                return std::string_view(f, static_cast<std::size_t>(end - f));
            }();
            break;
        case 'x':
        case 'X':
            text = [&] {
                char* f = UnsignedToDigits(arg.Next().value, 16, end);
                return std::string_view(f, static_cast<std::size_t>(end - f));
            }();
            break;
        case 'c':
            digits[0] = static_cast<char>(arg.Next().value & 0xFF);
            text = std::string_view(digits, 1);
            break;
        case 's': {
            const FormatArg& a = arg.Next();
            if (Format().PrintfTargetMode) {
                owned = TargetString(a.value);
                text = owned;
            } else if (a.text != nullptr) {
                text = a.text;
            }
            break;
        }
        default:
            text = std::string_view(p, 1);
            break;
        }

        std::size_t len = text.size();
        if (precision >= 0 && len > static_cast<std::size_t>(precision)) len = static_cast<std::size_t>(precision);
        int fill = width > static_cast<int>(len) ? width - static_cast<int>(len) : 0;
        if (!left) {
            for (int i = 0; i < fill; ++i) put(pad);
        }
        for (std::size_t i = 0; i < len; ++i) put(static_cast<unsigned char>(text[i]));
        if (left) {
            for (int i = 0; i < fill; ++i) put(' ');
        }
    }
}

void ConsolePrintfArgs(const char* format, std::span<const FormatArg> args) {
    FormatOutput([](int c) { ConsolePutChar(c); }, format, args);
}

int FormatToBufferArgs(char* buffer, const char* format, std::span<const FormatArg> args) {
    int n = 0;
    FormatOutput([&](int c) { buffer[n++] = static_cast<char>(c); }, format, args);
    buffer[n] = 0;
    return n;
}

std::string FormatToStringArgs(const char* format, std::span<const FormatArg> args) {
    std::string out;
    FormatOutput([&](int c) { out.push_back(static_cast<char>(c)); }, format, args);
    return out;
}

}  // namespace orv
