// The engine's printf dialect.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/console/format.h"
#include "engine/session_state.h"

namespace orv {
namespace {

// One row of the dialect table. The arguments are a list apart from the format, so a row can give
// fewer than the format asks for: "%d %d" with only 1 prints "1 0".
struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

TEST(Format, DialectTable) {
    SessionScope session;
    static const char abc[] = "abc";
    static const char ab[] = "ab";
    // Rows to watch where the dialect leaves standard printf: %x prints capitals, zero padding
    // goes before the sign (-5 in %05d is "000-5"), and a precision cuts a number's digits (12345
    // in %.2d is "12"). %c keeps the low byte, so 0x141 prints 'A'.
    const Case cases[] = {
        {"%x %X", {0xff, 0xff}, "FF FF"},
        {"%08lx ", {0x1234}, "00001234 "},
        {"%d", {-5}, "-5"},
        {"%05d", {-5}, "000-5"},
        {"%d", {0x80000000u}, "-2147483648"},
        {"%u", {0xFFFFFFFFu}, "4294967295"},
        {"%o", {8}, "10"},
        {"%o", {0xFFFFFFFFu}, "37777777777"},
        {"%X", {0xDEADBEEFu}, "DEADBEEF"},
        {"%-4s|", {ab}, "ab  |"},
        {"%.1s", {abc}, "a"},
        {"%.2d", {12345}, "12"},
        {"%.0d", {7}, ""},
        {"%%", {}, "%"},
        {"%*d", {4, 7}, "   7"},
        {"%*.*s|", {5, 2, abc}, "   ab|"},
        {"%-5d|", {42}, "42   |"},
        {"%-05d|", {42}, "42   |"},
        {"%2d", {12345}, "12345"},
        {"%c%c", {0x141, 'b'}, "Ab"},
        {"%q", {}, "q"},
        {"%3q|", {}, "  q|"},
        {"%ld", {0}, "0"},
        {"%s", {static_cast<const char*>(nullptr)}, ""},
        {"abc%", {}, "abc%"},
        {"%-", {}, "%"},
        {"%5", {}, "%"},
        {"%d %d", {1}, "1 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatToStringArgs(c.format, c.args), c.expected) << "format " << c.format;
    }
}

// A field from an argument is held to the longest one a format can write,
// so a huge or negative argument neither floods the output nor breaks it.
TEST(Format, WidthsAndPrecisionsFromArgumentsAreBoundedLikeWrittenOnes) {
    SessionScope session;
    // The written width has seven nines but the field comes out 999999 wide, which is the bound
    // the argument widths below are compared with.
    const std::string written = FormatToString("%9999999d", 1);
    EXPECT_EQ(written.size(), 999999u);
    EXPECT_EQ(FormatToString("%*d", 0x7FFFFFFFu, 1).size(), written.size());
    EXPECT_EQ(FormatToString("%.*s|", 0x7FFFFFFFu, "abc"), "abc|");
    // 0xFFFFFFFF is -1 as a signed width or precision: it adds no padding here and cuts nothing in
    // the next check.
    EXPECT_EQ(FormatToString("%*d|", 0xFFFFFFFFu, 7), "7|");
    EXPECT_EQ(FormatToString("%.*s|", 0xFFFFFFFFu, "abc"), "abc|");
}

TEST(Format, ToBufferGivesTheLengthAndTerminates) {
    SessionScope session;
    char buffer[64];
    // The filler makes the terminator checks mean something: a zero found later must have been
    // written by the call.
    std::memset(buffer, 'z', sizeof buffer);
    int n = FormatToBuffer(buffer, "(@%08lx)", 0x1000);
    EXPECT_EQ(n, 11);
    EXPECT_STREQ(buffer, "(@00001000)");
    // An empty format still writes its terminator, over the '(' left by the call before.
    EXPECT_EQ(FormatToBuffer(buffer, ""), 0);
    EXPECT_EQ(buffer[0], 0);
}

std::map<uint32_t, std::string> g_target;

// Serves bytes from g_target, whose keys are start addresses. A block's end is exclusive, and an
// address outside the blocks returns false and leaves byte untouched.
bool ReadTarget(uint32_t address, uint8_t& byte) {
    for (const auto& [base, text] : g_target) {
        if (address >= base && address < base + text.size()) {
            byte = static_cast<uint8_t>(text[address - base]);
            return true;
        }
    }
    return false;
}

TEST(Format, TargetModeUsesAmpersandAndReadsStringsFromTheTarget) {
    SessionScope session;
    // The explicit length 6 keeps the NUL in the first block. "cut" is stored without one, so the
    // read at 0x3003 fails.
    g_target = {{0x1000, std::string("hello\0", 6)}, {0x2000, std::string(3000, 'x') + '\0'},
                {0x3000, "cut"}};
    SetTargetByteReader(&ReadTarget);
    Format().PrintfTargetMode = 1;
    // In target mode % is plain text, so "%d" takes no argument and 255 goes to &x.
    EXPECT_EQ(FormatToString("&s=%d &x&&", 0x1000, 255), "hello=%d FF&");
    EXPECT_EQ(FormatToString("&-8s|", 0x1000), "hello   |");
    EXPECT_EQ(FormatToString("&s", 0x2000).size(), static_cast<size_t>(kTargetStringLimit));
    EXPECT_EQ(FormatToString("&s|", 0x3000), "cut|") << "a failing read ends the string";
    EXPECT_EQ(FormatToString("x&"), "x&");
    // The mode goes off before the reader is removed, so target mode is not left on without a
    // reader.
    Format().PrintfTargetMode = 0;
    SetTargetByteReader(nullptr);
}

TEST(Format, DigitHelpers) {
    char buf[40];
    // Digits finish right at end and the returned pointer marks the first one, so each string is
    // built from the pair without a terminator. The longest here is 32 binary digits.
    char* end = buf + sizeof buf;
    EXPECT_EQ(std::string(NumberToDigits(0, 10, end), end), "0");
    EXPECT_EQ(std::string(NumberToDigits(255, 16, end), end), "FF");
    EXPECT_EQ(std::string(UnsignedToDigits(0x80000000u, 16, end), end), "80000000");
    EXPECT_EQ(std::string(UnsignedToDigits(0xFFFFFFFFu, 2, end), end), std::string(32, '1'));
    EXPECT_EQ(std::string(UnsignedToDigits(3000000000u, 10, end), end), "3000000000");
}

}  // namespace
}  // namespace orv
