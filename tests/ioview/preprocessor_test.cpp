// The definition-file preprocessor: what reaches the reader line by line,
// its expressions, and the errors a definition file can cause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io_test_support.h"
#include "ioview/io_preprocessor.h"

namespace orv {
namespace {

using testing_support::IoDefinitionTest;

// The preprocessed text of a source with the symbols a load predefines for
// the CPU code, as lines joined by '\n' (the CR LF ends removed).
std::string Preprocess(const std::string& source, unsigned cpu = 16) {
    // The order matters: the source is opened, the two names are defined, then the run reads them.
    // The text and the error state are fetched only afterwards.
    IOPreOpenSource(source);
    IOPreDefine("V831 1");
    // Pads the code to four digits, so 16 gives CPUID_0016. The padding covers codes from 10 up; a
    // single digit would come out one zero short.
    IOPreDefine("CPUID_" + std::string(cpu < 1000 ? "0" : "") + std::string(cpu < 100 ? "0" : "") + std::to_string(cpu) + " 1");
    IOPreRun();
    std::string out = IOPreText();
    std::string joined;
    for (size_t at = 0; at < out.size();) {
        const size_t end = out.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        // The expectation above does not stop the test. Without this break, npos + 2 would wrap to
        // 1 and the loop would start over without end.
        if (end == std::string::npos) break;
        // An empty first line leaves joined empty, so the position has to decide as well.
        // Otherwise the separator after that line would be lost and the lines would shift by one.
        if (!joined.empty() || at != 0) joined += '\n';
        joined += out.substr(at, end - at);
        at = end + 2;
    }
    return joined;
}

// Reads the state the last run left behind, 0 meaning no error, so it has to be called after
// Preprocess.
uint16_t PreError(uint32_t* line = nullptr) {
    uint32_t l = 0;
    const uint16_t code = IOPreErrorState(l);
    if (line) *line = l;
    return code;
}

class PreprocessorTest : public IoDefinitionTest {};

// Handled directives come out as // comments and skipped lines as empty ones. Output line n
// therefore stands for source line n, which is what lets the reader report lines of the definition
// file.
TEST_F(PreprocessorTest, OneOutputLineForEverySourceLine) {
    struct Case {
        const char* name;
        std::string source;
        std::string expected;
        unsigned cpu = 16;
    };
    // Some pairs are easy to confuse. A name defined as nothing is true for #ifdef but false for
    // #if. With CPU code 28 the name CPUID_0016 is unknown and counts as 0. An #if that cannot be
    // evaluated goes through with D written as 7 and UNDEF as 0, keeps the line below it and sets
    // no error here.
    const std::vector<Case> cases = {
        {"predefined names",
         "#ifdef V831\na\n#endif\n#ifndef V831\nb\n#endif\n#ifdef NONE\nc\n#endif",
         "// #ifdef V831\na\n// #endif\n// #ifndef V831\n\n// #endif\n// #ifdef NONE\n\n// #endif"},
        {"defined as 0 and as nothing",
         "#define X 0\n#ifdef X\nx\n#endif\n#define Y\n#if Y\ny\n#endif\n#ifdef Y\nz\n#endif",
         "// #define X 0\n// #ifdef X\nx\n// #endif\n// #define Y\n// #if Y\n\n// #endif\n// #ifdef Y\nz\n// #endif"},
        {"the CPU code, true", "#if CPUID_0016\nv\n#endif", "// #if CPUID_0016\nv\n// #endif"},
        {"the CPU code, false", "#if CPUID_0016\nv\n#endif", "// #if CPUID_0016\n\n// #endif", 28},
        {"#elif chain",
         "#if 0\na\n#elif 1\nb\n#else\nc\n#endif",
         "// #if 0\n\n// #elif 1\nb\n// #else\n\n// #endif"},
        {"a taken branch closes the chain",
         "#if 1\na\n#elif 1\nb\n#else\nc\n#endif",
         "// #if 1\na\n// #elif 1\n\n// #else\n\n// #endif"},
        {"a false #elif stays off", "#if 0\na\n#elif 0\nb\n#endif\nc", "// #if 0\n\n// #elif 0\n\n// #endif\nc"},
        {"nesting inside a skipped region stays balanced",
         "#if 0\n#if 1\na\n#elif 1\nb\n#endif\n#else\nc\n#endif",
         "// #if 0\n// #if 1\n\n// #elif 1\n\n// #endif\n// #else\nc\n// #endif"},
        {"a false #elif inside a kept level after a taken one",
         "#if 1\n#if 0\na\n#elif 0\nb\n#elif 2 > 1\nc\n#else\nd\n#endif\n#endif",
         "// #if 1\n// #if 0\n\n// #elif 0\n\n// #elif 2 > 1\nc\n// #else\n\n// #endif\n// #endif"},
        {"newest definition wins", "#define A 2\n#define A 3\n#if A == 3\nthree\n#endif",
         "// #define A 2\n// #define A 3\n// #if A == 3\nthree\n// #endif"},
        {"@# and a leading blank", "@#xyz\n @#xyz\n#  define  Q 1 // note", "#xyz\n @#xyz\n// #  define  Q 1 // note"},
        {"an unknown directive goes through", "#error text\n#pragma once", "#error text\n#pragma once"},
        {"an undecidable #if goes through with its names as numbers",
         "#define D 7\n#if D / (UNDEF) // why\nx\n#endif",
         "// #define D 7\n#if 7 / (0) // why\nx\n#endif"},
        {"line ends: CR LF, LF alone, CR alone", "a\r\nb\nc\rd", "a\nb\nc\nd"},
        {"^Z ends the text", "a\nb\x1A" "c\nd", "a\nb"},
        {"^Z at a line start", "a\n\x1A" "b", "a"},
        {"an empty last line keeps its place", "a\n\nb\n", "a\n\nb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Preprocess(c.source, c.cpu), c.expected) << c.name;
        EXPECT_EQ(PreError(), 0) << c.name;
    }
}

// Values are unsigned 32-bit numbers with the precedence of C. So -1 < 0 compares 0xFFFFFFFF with
// 0 and is false, -7 % 3 is 0xFFFFFFF9 % 3 = 0, and 1 << 33 shifts by 33 modulo 32, giving 2. In 6
// & 3 | 8 ^ 1 the parts are 2 and 9, together 11.
TEST_F(PreprocessorTest, Expressions) {
    struct Case {
        const char* text;
        uint32_t value;
        bool error = false;
    };
    const std::vector<Case> cases = {
        {"-1 < 0", 0},          {"1 << 31 >> 31", 1},     {"7 / 2 * 2", 6},
        {"1 << 2 + 1", 8},      {"2 * 3 << 1", 12},       {"1 == 1 && 2", 1},
        {"'AB'", 0x4142},       {"'\\n'", 10},            {"'\\x41'", 0x41},
        {"'\\101'", 65},        {"'\\q'", 'q'},           {"010", 8},
        {"0x1F", 31},           {"0X1f", 31},             {"~0", 0xFFFFFFFF},
        {"!5", 0},              {"-(2 + 3) * 2", 0xFFFFFFF6}, {"-7 % 3", 0},
        {"0 || 7", 1},          {"6 & 3 | 8 ^ 1", 11},    {"3 > 2 > 1", 0},
        {"1 != 2", 1},          {"UNDEFINED", 0},         {"V831 + CPUID_0016", 2},
        {"5 >= 5 && 4 <= 3", 0}, {"1 << 33", 2},
        {"(1", 0, true},        {"1)", 0, true},          {"1 / 0", 0, true},
        {"1 % 0", 0, true},     {"1 = 1", 0, true},       {"0x", 0, true},
        {"08", 0, true},        {"1 +", 0, true},         {"", 0, true},
        {"1 ! 2", 0, true},     {"a ? 1 : 2", 0, true},   {"'ab", 0, true},
        {"[1]", 0, true},
    };
    IOPreOpenSource("");
    IOPreDefine("V831 1");
    IOPreDefine("CPUID_0016 1");
    for (const Case& c : cases) {
        // Cleared by hand before each expression, so that an error from one case cannot be counted
        // against the next.
        IoView().pre.EvalError = 0;
        const uint32_t v = IOPreEval(c.text);
        EXPECT_EQ(IOPreEvalError() != 0, c.error) << c.text;
        // The 0 in the error rows only fills the column; the result of a failed expression is not
        // checked.
        if (!c.error) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // Deep nesting is refused rather than recursed into.
    IoView().pre.EvalError = 0;
    // The parentheses balance and the expression would be worth 1, so only its depth can cause the
    // error.
    IOPreEval(std::string(1000, '(') + "1" + std::string(1000, ')'));
    EXPECT_NE(IOPreEvalError(), 0);
}

// The preprocessor lets these lines through without an error of its own. The reader then meets a
// directive it cannot parse and reports error 3, a syntax error.
TEST_F(PreprocessorTest, UndecidableConditionalsAreReportedAtTheirLine) {
    struct Case {
        const char* name;
        std::string source;
        uint32_t line;
    };
    const std::vector<Case> cases = {
        {"division by zero", "R : \"r\" = {}, {};\n#if 1 / 0\nS : \"s\" = {}, {};\n#endif", 2},
        {"a #define whose value has an error, once used", "#define BAD (1\nR : \"r\" = {}, {};\n\n#if BAD\n#endif", 4},
        {"an undecidable #elif after a false #if", "#if 0\n#elif 1 +\nR : \"r\" = {}, {};\n#endif", 2},
        {"an unknown directive", "R : \"r\" = {}, {};\n#include \"x.io\"", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.source), 0) << c.name;
        EXPECT_EQ(ErrorCode(), 3) << c.name << ": " << Error();
        EXPECT_EQ(ErrorLine(), c.line) << c.name;
    }
    // An erroneous #define that is never used does no harm.
    EXPECT_EQ(Load("#define TITLE (abc\nR : \"r\" = {}, {};"), 1u) << Error();
}

TEST_F(PreprocessorTest, FileErrorsWithTheirLines) {
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "#if 1\n";
        s += "R : \"r\" = {}, {};\n";
        for (int i = 0; i < depth; ++i) s += "#endif\n";
        return s;
    };
    // Each name takes 1002 of the 8192 bytes; the predefined two take 16.
    auto longNames = [](int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += "#define " + std::string(1000, 'A') + std::to_string(i) + "\n";
        return s;
    };
    auto defines = [](int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += "#define S" + std::to_string(i) + " " + std::to_string(i) + "\n";
        return s + "R : \"r\" = {}, {};\n";
    };
    struct Case {
        const char* name;
        std::string source;
        uint16_t code;  // 0: loads
        uint32_t line;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"a stray #else", "R : \"r\" = {}, {};\n#else\nS : \"s\" = {}, {};", 12, 2, "#ifと#endifが対応していません"},
        {"a stray #elif", "#elif 1\nR : \"r\" = {}, {};", 12, 1, nullptr},
        {"#else after #else", "#if 1\n#else\n#else\n#endif\nR : \"r\" = {}, {};", 12, 3, nullptr},
        {"#elif after #else in a skipped level", "#if 0\n#if 0\n#else\n#elif 1\n#endif\n#endif\nR : \"r\" = {}, {};",
         12, 4, nullptr},
        {"an unclosed conditional, at its #if", "R : \"r\" = {}, {};\n#ifdef V831\n#if 0\n\n#endif\n", 12, 2, nullptr},
        {"a line of 1023 bytes", "R : \"r\" = {}, {};\n//" + std::string(1021, 'x') + "\n", 0, 0, nullptr},
        {"a line of 1024 bytes", "R : \"r\" = {}, {};\n//" + std::string(1022, 'x') + "\n", 10, 2, "行が長過ぎます"},
        {"101 nested conditionals", nested(101), 0, 0, nullptr},
        {"102 nested conditionals", nested(102), 11, 102, "#ifの入れ子が深過ぎます"},
        {"98 symbols beside the predefined two", defines(98), 0, 0, nullptr},
        {"a 99th symbol", defines(99), 6, 99, "#defineのシンボルが多過ぎます"},
        {"names beyond the name area", longNames(9), 6, 9, nullptr},
    };
    for (const Case& c : cases) {
        const uint16_t rows = Load(c.source);
        EXPECT_EQ(ErrorCode(), c.code) << c.name << ": " << Error();
        EXPECT_EQ(ErrorLine(), c.line) << c.name;
        // Each source that loads holds exactly one register, hence one row; an error leaves none.
        EXPECT_EQ(rows, c.code ? 0 : 1) << c.name;
        if (c.text) {
            EXPECT_EQ(Error(), "ZVQV831.IO:" + std::to_string(c.line) + ": " + c.text) << c.name;
        }
    }
}

TEST_F(PreprocessorTest, SubstitutionStaysInsideTheLine) {
    // 250 names that each become an eleven-character number make a line far
    // longer than a line may be: it is cut, never written past.
    std::string names;
    // The source line has 3 + 1000 + 6 = 1009 bytes and passes the length check. After
    // substitution each name with its blanks and plus takes 14 bytes, 3500 in all, so the overflow
    // comes from the substitution alone.
    for (int i = 0; i < 250; ++i) names += " B +";
    // The division by zero is needed: a condition that can be evaluated comes out as a comment
    // with its names unchanged, and no substituted text would appear.
    const std::string out = Preprocess("#define B 0x80000000\n#if" + names + " 1 / 0\n#endif");
    const size_t start = out.find("#if -2147483648 + -2147483648");
    // The value is written as a signed decimal. The test stops here if the text is absent, since
    // the length below would be computed from npos.
    ASSERT_NE(start, std::string::npos) << out.substr(0, 200);
    const size_t end = out.find('\n', start);
    EXPECT_EQ(end - start, 1023u);
    // The cut itself is not an error, unlike a source line that is too long.
    EXPECT_EQ(PreError(), 0);
}

}  // namespace
}  // namespace orv
