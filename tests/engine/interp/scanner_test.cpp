// The argument scanner on ScanPointer.
#include <gtest/gtest.h>

#include <string>

#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "engine/session.h"

namespace orv {
namespace {

// Drives the argument scanner directly, with no engine prompt. A test places a text with At(),
// calls scan functions that share ScanPointer and the error flag, then compares the value, the
// flag and the text still unread. Since a scan starts where the one before it stopped, the order
// of calls within a test matters.
class Scanner : public ::testing::Test {
protected:
    // Points the scanner at a copy of text.
    void At(const std::string& text) {
        // ScanPointer refers into this member, so the text outlives At(); the next At() replaces
        // it.
        line_ = text;
        Interp().ScanPointer = line_.c_str();
        ErrorFlag() = 0;
    }
    std::string Rest() const { return Interp().ScanPointer; }

    SessionScope session_;
    std::string line_;
};

TEST_F(Scanner, ValueTokens) {
    struct Case {
        const char* text;
        uint32_t value;
        bool error;
        const char* rest;
    } cases[] = {
        {"10", 0x10, false, ""},
        {"  1f,20", 0x1f, false, ",20"},
        {"(1+2)*3 next", 9, false, " next"},
        {"(1, 2)", 2, false, ""},           // one token; the comma operator gives the right value
        {"'a,b'", 0x612c62, false, ""},      // quotes keep the comma inside the token
        {"'abc", 0, true, ""},               // unclosed quote
        {"(1+2", 0, true, ""},
        {"10;20", 0x10, false, ";20"},
        {"100,/H", 0x100, false, ",/H"},
        {"20/h", 0x20, false, "/h"},
        {"20/2", 0x10, false, ""},
        {"ff", 0xff, false, ""},
        {"$10", 16, false, ""},
        {"_10", 10, false, ""},
        {"@101", 5, false, ""},
        {"\\17", 15, false, ""},
        {"", 0, true, ""},
        {"zz", 0, true, "zz"},
    };
    for (const auto& c : cases) {
        At(c.text);
        const uint32_t v = ScanValue();
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(ErrorFlag() != 0, c.error) << c.text;
        if (!c.error) {
            EXPECT_EQ(Rest(), c.rest) << c.text;
        }
    }
}

TEST_F(Scanner, FailedValueLeavesTheLineIntact) {
    At("1+ ,2");
    ScanValue();
    EXPECT_NE(ErrorFlag(), 0);
    // Compares the whole buffer, not just the unread part, so a byte overwritten during the failed
    // scan would show.
    EXPECT_EQ(line_, "1+ ,2");
    // Nothing is scanned while the error flag is set.
    At("5");
    // Set after At(), which clears the flag.
    ErrorFlag() = 1;
    EXPECT_EQ(ScanValue(), 0u);
    EXPECT_EQ(Rest(), "5");
}

TEST_F(Scanner, DecimalAndNextArgument) {
    Interp().Radix = 16;
    At("10");
    EXPECT_EQ(ScanDecimal(), 10u);
    At("$10");
    EXPECT_EQ(ScanDecimal(), 16u);
    // ScanDecimal reads plain digits as decimal whatever the radix is, and must leave the radix as
    // it found it.
    EXPECT_EQ(Interp().Radix, 16);
    At("1 , 2,3");
    EXPECT_EQ(ScanValue(), 1u);
    EXPECT_EQ(ScanNextArgument(), 2u);
    EXPECT_EQ(ScanNextOperand(), 3u);
}

TEST_F(Scanner, KeywordsBlanksAndSizeLetters) {
    At("one");
    // Zero means a match here, and only then does the pointer move past the keyword.
    EXPECT_EQ(MatchKeyword("ON"), 0);
    EXPECT_EQ(Rest(), "e");
    At("of");
    EXPECT_EQ(MatchKeyword("OFF"), 1);
    EXPECT_EQ(Rest(), "of");
    EXPECT_STREQ(MatchPrefix("AB", "abc"), "c");
    EXPECT_EQ(MatchPrefix("AB", "ax"), nullptr);

    At(" \t\x01\x82\xa0");
    SkipBlanks();
    EXPECT_EQ(Rest(), "\x82\xa0");  // bytes from 0x80 are text

    // The end of the text or a leading dot counts as an omitted argument.
    for (const char* t : {"", ".x"}) {
        At(t);
        EXPECT_EQ(IsArgumentOmitted(), 1) << t;
    }
    At(" x");
    EXPECT_EQ(IsArgumentOmitted(), 0);

    struct SizeCase {
        const char* text;
        int letter;
        const char* rest;
    } sizes[] = {{"w 100", 'W', " 100"}, {"L", 'L', ""}, {"d", 'D', ""}, {"s", 'S', ""}, {"X", 'B', "X"}, {"", 'B', ""}};
    // Without a size letter the result is B and nothing is consumed, so X stays unread.
    for (const auto& c : sizes) {
        At(c.text);
        ScanSizeLetter();
        EXPECT_EQ(Interp().SizeLetter, c.letter) << c.text;
        EXPECT_EQ(Rest(), c.rest) << c.text;
    }
}

TEST_F(Scanner, FloatingNumbers) {
    struct Case {
        const char* text;
        double value;
        bool error;
        const char* rest;
    } cases[] = {
        {" +1.5", 1.5, false, ""},  {"-2.5e2,x", -250.0, false, ",x"}, {"3)", 3.0, false, ")"},
        {"1.5x", 0, true, nullptr}, {"e", 0, true, nullptr},
    };
    for (const auto& c : cases) {
        At(c.text);
        double v = 0;
        ScanFloat(v);
        EXPECT_EQ(ErrorFlag() != 0, c.error) << c.text;
        // Error rows hold a null rest, which must not be compared with a std::string.
        if (!c.error) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
            EXPECT_EQ(Rest(), c.rest) << c.text;
        }
    }
}

}  // namespace
}  // namespace orv
