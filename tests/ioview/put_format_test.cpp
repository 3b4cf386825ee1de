// Put formats of value fields, applied by the view's own formatter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/host/host_text.h"
#include "ioview/io_put_format.h"

namespace orv {
namespace {

TEST(PutFormatTest, OneIntegerConversion) {
    struct Case {
        std::string format;
        uint32_t value;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"%4lX", 0x2A, "  2A"},
        {"%08lX", 0x1234, "00001234"},
        {"%ld", 0xFFFFFFFF, "-1"},
        {"%lu", 0xFFFFFFFF, "4294967295"},
        {"%l-4x", 0xA, "a   "},
        {"%lo", 8, "10"},
        {"%#lx", 255, "0xff"},
        {"%+ld", 5, "+5"},
        {"%.3ld", 7, "007"},
        {"%05ld", 0xFFFFFFFE, "-0002"},
        {"rate %ld Hz", 50, "rate 50 Hz"},
        {"100%% %ld", 3, "100% 3"},
        {"%ld %ld", 5, "5 %ld"},
        {"%s %n %ld", 1, "%s %n 1"},
        {"%", 1, "%"},
        {"%99lX", 1, std::string(30, ' ') + "1"},
        {"%.99lX", 1, std::string(30, '0') + "1"},
        {"no value", 1, "no value"},
    };
    for (const Case& c : cases) EXPECT_EQ(IOFormatPut(c.format, c.value), c.text) << c.format;
}

TEST(PutFormatTest, TwoByteCharactersStayWhole) {
    // "%ld回" with a width that runs into the cut: the character is left out
    // whole. The second byte of "ー" (81 5B) or "表" (95 5C) is never taken
    // for text of its own.
    const std::string times = Utf8ToCp932("回");
    EXPECT_EQ(IOFormatPut("%29ld" + times, 1), std::string(28, ' ') + "1" + times);
    EXPECT_EQ(IOFormatPut("%30ld" + times, 1), std::string(29, ' ') + "1");
    const std::string table = Utf8ToCp932("表%ld");
    EXPECT_EQ(Cp932ToUtf8(IOFormatPut(table, 4)), "表4");
}

}  // namespace
}  // namespace orv
