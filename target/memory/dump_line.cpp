// One line of a memory dump (console, watch list and memory window forms)
// and the 64-bit float helpers of the memory commands.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/console/console_output.h"
#include "engine/console/format.h"
#include "engine/console/screen_state.h"
#include "engine/cp932.h"
#include "engine/errors.h"
#include "engine/host/host_text.h"
#include "engine/host/runtime_state.h"
#include "engine/interp/interp_state.h"
#include "engine/session_state.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_lookup.h"
#include "target/memory/memory_commands.h"
#include "target/memory/memory_map.h"
#include "target/memory/target_memory.h"
#include "target/probe/probe_state.h"

namespace orv {

namespace {


// The row follows the radix and the column the unit. Any radix but decimal and octal falls back to
// hex, and any unit but 1 and 2 to the 32-bit column. The decimal widths leave room for the sign:
// -128 needs 4 places, -32768 needs 6 and -2147483648 needs 11.
const char* ItemFormat(uint16_t radix, int unit) {
    static const char* const kFormats[3][3] = {
        {"%02lx ", "%04lx ", "%08lx "},
        {"%4ld ", "%6ld ", "%11ld "},
        {"%03lo ", "%06lo ", "%011lo "},
    };
    const int row = radix == kDumpDecimal ? 1 : radix == kDumpOctal ? 2 : 0;
    const int column = unit == 1 ? 0 : unit == 2 ? 1 : 2;
    return kFormats[row][column];
}

// The ASCII column of bytes: printable ASCII and half-width katakana as they
// are, whole two-byte characters as the pair, anything else as '.'. A lead
// byte in the last column has no partner in the line and shows as '.'.
std::string AsciiColumn(const uint8_t* bytes, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = bytes[i];
        if ((c >= 32 && c <= 126) || (c >= 160 && c <= 223)) {
            out.push_back(static_cast<char>(c));
        } else if (IsCp932Lead(c) && i + 1 < n && IsCp932Trail(bytes[i + 1])) {
            out.push_back(static_cast<char>(c));
            out.push_back(static_cast<char>(bytes[i + 1]));
            ++i;
        } else {
            out.push_back('.');
        }
    }
    return out;
}

// Works from the highest byte down: 34 12 with unit 2 gives 12h, then 1234h. The result has 32
// bits, which is why FloatOfBytes fetches an 8-byte value in two halves.
uint32_t LittleValue(const uint8_t* p, int unit) {
    uint32_t v = 0;
    for (int i = unit - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

double FloatOfBytes(const uint8_t* p, int unit) {
    if (unit == 8) {
        uint64_t bits = static_cast<uint64_t>(LittleValue(p + 4, 4)) << 32 | LittleValue(p, 4);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    const uint32_t bits = LittleValue(p, 4);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// In the marked form the low seven bits of flags are a number printed behind the address: 10 shows
// as 'A', 16 and above as '*'. Only the console form starts with a line feed; the other forms
// leave line breaks to the caller.
void PrintPrefix(uint32_t address, int flags) {
    if (flags & kDumpWindowMarked) {
        const int n = flags & 0x7F;
        ConsolePrintf("%08lx+", address);
        ConsolePutChar(n >= 16 ? '*' : "0123456789ABCDEF"[n]);
        ConsolePutChar(' ');
        return;
    }
    if (flags == kDumpConsole) ConsolePutChar('\n');
    ConsolePrintf("%08lx ", address);
    ConsolePutString(flags == kDumpWindow ? "  " : " ");
}

}  // namespace

// The address behind the line is returned on every path, failures included, so a caller can step
// on. It wraps at the top of memory: FFFFFFF0 plus 16 bytes gives 0, which DumpCommand checks for.
uint32_t DumpLine(uint32_t address, uint16_t radix, uint16_t sizeLetter, int count, int flags) {
    const int unit = SizeLetterUnit(sizeLetter);
    const uint32_t length = static_cast<uint32_t>(count * unit);
    const uint32_t next = address + length;
    // Just the first address is tested here, and just in command state 1. Gaps further along the
    // line are found item by item below.
    if (!IsMapped(address) && Interp().CommandState == 1) {
        ConsolePutChar('\n');
        ReportError(msg::kBusAddressMapError);
        return next;
    }
    PrintPrefix(address, flags);

    std::vector<uint8_t> bytes(length);
    // Cleared first so that the test below reflects this read and not an earlier one.
    Probe().ProbeAccessFailed = 0;
    ReadTargetBlock(bytes.data(), address, length);
    if (Probe().ProbeAccessFailed) {
        ConsolePrintf("????%49s", "");
        return next;
    }

    const bool floats = sizeLetter == 'S' || sizeLetter == 'L';
    std::vector<uint8_t> ascii;
    bool cut = false;
    if (sizeLetter == 'A') {
        // The text form prints no items: the whole block goes to the character column, without the
        // per-item map test.
        ascii = bytes;
    } else {
        for (int i = 0; i < count; ++i) {
            const uint32_t itemAddress = address + static_cast<uint32_t>(i * unit);
            if (!IsMapped(itemAddress)) {
                ConsolePutString("????");
                // An unmapped item ends the line: the items before it stay printed, but the
                // character column and the symbol name are left out.
                cut = true;
                break;
            }
            const uint8_t* p = bytes.data() + i * unit;
            if (floats) {
                for (int b = 0; b < unit; ++b) ConsolePrintf("%02x ", p[b]);
                ConsolePutSignedField(FormatDouble(FloatOfBytes(p, unit), unit == 8 ? 15 : 6).c_str());
                continue;
            }
            uint32_t v = LittleValue(p, unit);
            // Sign-extends narrow items for decimal output: the byte FE has bit 7 set, becomes
            // FFFFFFFE and prints as -2. Four-byte items must stay out, because a shift by 32 is
            // undefined.
            if (radix == kDumpDecimal && unit < 4 && (v & (1u << (8 * unit - 1)))) v |= ~0u << (8 * unit);
            ConsolePrintf(ItemFormat(radix, unit), v);
            // An even count gets an extra gap in the middle, for 16 items after the eighth.
            if (count % 2 == 0 && i == count / 2 - 1) ConsolePutChar(' ');
            // In the watch form only byte items feed the character column; with wider items it
            // stays empty.
            if (unit == 1 || flags != kDumpWatch) ascii.insert(ascii.end(), p, p + unit);
        }
    }
    if (cut || floats) return next;
    if (sizeLetter != 'A') ConsolePutChar(' ');
    ConsolePutString(AsciiColumn(ascii.data(), ascii.size()));
    if (flags == kDumpWatch) {
        // The position counts from 1, with 0 for no symbol, hence the - 1 for the index. The
        // address is compared again so that a name appears only when the symbol starts exactly at
        // this line.
        const uint32_t position = SymbolByAddress(address);
        if (position != 0) {
            const GlobalSymbol& symbol = SortedGlobalAt(position - 1);
            if (symbol.Address == address) ConsolePrintf(" %s", GlobalName(symbol));
        }
    }
    return next;
}

std::string DumpLineText(uint32_t address, uint16_t radix, uint16_t sizeLetter, int count, int flags,
                         uint16_t capacity) {
    // With capacity 0 the buffer holds one screen line and a terminator. It starts zeroed, and the
    // return copies the text up to the first zero into a string before the buffer is freed.
    std::vector<char> buffer(capacity ? capacity : static_cast<size_t>(Screen().ScreenColumns) + 1, 0);
    BeginOutputCapture(buffer.data(), capacity);
    // The window side's reads leave no map error for the next command.
    WithWindowMapStatus([&] { DumpLine(address, radix, sizeLetter, count, flags); });
    EndOutputCapture();
    return buffer.data();
}

// The caller's buffer must hold 32 characters, or 48 when digits is 15. Any digits value other
// than 15 gives the six-digit form.
void FormatDouble(double value, char* text, int digits) {
    if (digits != 15) {
        std::snprintf(text, 32, "%#12.6e", value);
        return;
    }
    char raw[48];
    std::snprintf(raw, sizeof raw, "%#21.15e", value);
    std::string s = raw;
    const size_t e = s.find_last_of("eE");
    // Pads a two-digit exponent to three: e+2 is the index of the first exponent digit, so
    // 1.500000000000000e+00 becomes 1.500000000000000e+000. Infinity and NaN contain no 'e' and
    // pass unchanged.
    if (e != std::string::npos && e + 2 < s.size() && s.size() - (e + 2) == 2) s.insert(e + 2, "0");
    std::snprintf(text, 48, "%s", s.c_str());
}

std::string FormatDouble(double value, int digits) {
    char text[48] = {};
    FormatDouble(value, text, digits);
    return text;
}

double ReadTargetDouble(uint32_t address) {
    uint8_t bytes[8];
    const uint32_t low = ReadTargetWord(address);
    const uint32_t high = ReadTargetWord(address + 4);
    std::memcpy(bytes, &low, 4);
    std::memcpy(bytes + 4, &high, 4);
    return FloatOfBytes(bytes, 8);
}

// The low half goes to the lower address, matching ReadTargetDouble: 1.0 is 3FF0000000000000, so 0
// is written first and 3FF00000 four bytes higher.
void WriteTargetDouble(uint32_t address, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteTargetWordVerified(address, static_cast<uint32_t>(bits));
    WriteTargetWordVerified(address + 4, static_cast<uint32_t>(bits >> 32));
}

// Every letter not listed counts as bytes, 'B' and 'A' among them. The result is therefore at
// least 1, and DumpCommand can divide by it.
int SizeLetterUnit(uint16_t letter) {
    switch (letter) {
    case 'W': return 2;
    case 'D':
    case 'S': return 4;
    case 'L': return 8;
    default: return 1;
    }
}

}  // namespace orv
