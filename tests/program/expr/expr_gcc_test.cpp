// The evaluator over a program built by the host gcc and loaded into the
// simulated target (-XG): values read from target memory through the real
// type records, including bit fields in char, short and int units, and
// assignments that leave the neighbouring fields alone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "program/expr/expr_numeric.h"
#include "program/load_test_support.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_lookup.h"
#include "target/run/breakpoint_state.h"
#include "views/watch/line_tree_view.h"

namespace orv {
namespace {

using namespace testing_support;

class GccExprTest : public GccProgramTest {
protected:
    // Typed value (mode 2, or 3 with assignment) at the program counter.
    int64_t Typed(const std::string& text, bool assign = false) {
        ErrorFlag() = 0;
        ExprValue v;
        const int error = ExprEvaluate(v, ProgramCounterValue(), text.c_str(), assign);
        return error ? int64_t{1000} + error : int64_t{v.value};
    }
    static uint32_t ProgramCounterValue() { return S().registers.RegisterBlock[32]; }
    static uint32_t Address(const char* name) {
        uint32_t a = 0;
        EXPECT_EQ(SymbolValue(name, a), 1) << name;
        return a;
    }
};

TEST_F(GccExprTest, ReadsTheInitialValues) {
    const struct {
        const char* text;
        int64_t value;
    } rows[] = {
        {"g_char", 'A'},
        {"g_short", -1234},
        {"g_int", 123456},
        {"g_typedef", 42},
        {"g_colour", 6},
        {"g_array[2]", 3},
        {"g_matrix[1][2]", 6},
        {"g_text[1]", 'i'},
        {"*g_message", 'h'},
        {"g_message[4]", 'o'},
        {"g_number.i", 0x3F800000},
        {"g_number.raw[3]", 0x3F},
        {"(int)g_float", 0x3FC00000},
        {"g_record.count", 7},
        {"g_record.value", -99},
        {"g_record_ptr->value * 2", -198},
        {"g_record.bits.c_low", 5},
        {"g_record.bits.c_high", 17},
        {"g_record.bits.s_low", 9},
        {"g_record.bits.s_mid", 300},
        {"g_record.bits.i_sign", -3},
        {"g_record.bits.i_wide", 0xABCDE},
        {"g_record.bytes[5]", 6},
        {"g_record.hue", 5},
        {"sizeof g_record", 32},
        {"sizeof(struct record)", 32},
        {"sizeof g_matrix", 12},
        {"&g_array[1] - &g_array[0]", 1},
        {"g_record_ptr == &g_record", 1},
        {"s_file_counter", 1000 + 1},  // a static of program_data.c is not in scope at _start
        {"bump_counter", 1000 - 3},
    };
    for (const auto& row : rows) EXPECT_EQ(Typed(row.text), row.value) << row.text;
}

TEST_F(GccExprTest, AssignsFieldsWithoutTouchingTheirNeighbours) {
    EXPECT_EQ(Typed("g_record.bits.s_mid = 0x1FF", true), 0x1FF);
    EXPECT_EQ(Typed("g_record.bits.c_high = 2", true), 2);
    EXPECT_EQ(Typed("g_record.bits.i_sign = 7", true), 7);
    const struct {
        const char* text;
        int64_t value;
    } after[] = {
        {"g_record.bits.s_mid", 0x1FF}, {"g_record.bits.s_low", 9},   {"g_record.bits.c_high", 2},
        {"g_record.bits.c_low", 5},     {"g_record.bits.i_sign", 7},  {"g_record.bits.i_wide", 0xABCDE},
        {"g_record.bytes[0]", 1},
    };
    for (const auto& row : after) EXPECT_EQ(Typed(row.text), row.value) << row.text;
    EXPECT_EQ(Typed("g_short = g_int", true), static_cast<int16_t>(123456 & 0xFFFF));
    EXPECT_EQ(Typed("g_int"), 123456);
    EXPECT_EQ(Typed("g_int = 1", false), 1000 - 2);
    // Floating values are stored whole; their words read back as ints.
    EXPECT_EQ(Typed("g_double = 0.5", true), 0);
    EXPECT_EQ(Typed("*((int *)&g_double + 1)"), 0x3FE00000);
    EXPECT_EQ(Typed("g_float = g_double", true), 0);
    EXPECT_EQ(Typed("(int)g_float"), 0x3F000000);
}

TEST_F(GccExprTest, NumericArgumentsTakeAddressesAndTypedValues) {
    Interp().Radix = 16;
    const struct {
        std::string text;
        uint32_t value;
    } rows[] = {
        {"g_array+4", Address("g_array") + 4},
        {"VAL(g_array[1])+1", 3},
        {"VAL(g_record.bits.s_mid)", 300},
        {"VAL((int)&g_record.value)", Address("g_record") + 4},
        {"*g_int", 123456},
    };
    for (const auto& row : rows) {
        ErrorFlag() = 0;
        const char* p = row.text.c_str();
        EXPECT_EQ(ExprArgument(p), row.value) << row.text;
        EXPECT_EQ(ErrorFlag(), 0) << row.text;
    }
}

// Breakpoint addresses are numeric arguments: names, typed values through
// VAL( and source positions all give the address.
TEST_F(GccExprTest, BreakpointsAtAddressExpressions) {
    S().registers.RegisterBlock[31] = 0x1234;
    const struct {
        std::string args;
        uint32_t address;
    } rows[] = {
        {"sum_array+4", Address("sum_array") + 4},
        {"VAL((int)&g_record.bits)", Address("g_record") + 8},
        {".sum_array", Address("sum_array")},
        {"_R31", 0x1234},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        Run("BP " + rows[i].args, 0xA1, 2);
        ASSERT_EQ(S().breakpoints.BreakpointCount, static_cast<int16_t>(i + 1)) << rows[i].args;
        EXPECT_EQ(S().breakpoints.BreakpointTable[i].Address, rows[i].address) << rows[i].args;
    }
}

// 8-byte integers and an enumeration without negative constants: each
// expression of wide_rows.h printed by "?" gives the value the same
// expression has in the compiled C (the host build of wide_values.c printed
// them at build time), signedness included.
class GccWideValues : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        LoadGccProgram("wide.elf");
    }
};

TEST_F(GccWideValues, ExpressionsGiveWhatTheCompiledCGives) {
    std::ifstream expected(FixturePath("gcc/wide_values.expected"));
    ASSERT_TRUE(expected.good());
    int rows = 0;
    for (std::string line; std::getline(expected, line);) {
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string text = line.substr(0, tab), value = line.substr(tab + 1);
        const std::string out = Run("? " + text, 0xB9, 1);
        // "(type ) value (0xhex)": the decimal value follows the type.
        const size_t at = out.find(") ");
        std::string shown = at == std::string::npos ? out : out.substr(at + 2);
        shown = shown.substr(0, shown.find(' '));
        EXPECT_EQ(shown, value) << text << ": " << out;
        ++rows;
    }
    EXPECT_GE(rows, 40);
}

// 8-byte values print their hex digits as the 4-byte ones do, no more than
// the value has; they are assigned whole; what the evaluator cannot compute
// says so instead of "variable not found".
TEST_F(GccWideValues, PrintingAssigningAndWhatIsNotComputed) {
    EXPECT_NE(Run("? big", 0xB9, 1).find("(unsigned long long ) 4294967301 (0x100000005)"), std::string::npos)
        << Run("? big", 0xB9, 1);
    EXPECT_NE(Run("? neg", 0xB9, 1).find("(long long ) -5 (0xFFFFFFFFFFFFFFFB)"), std::string::npos)
        << Run("? neg", 0xB9, 1);
    EXPECT_NE(Run("? big & 5", 0xB9, 1).find("(unsigned long long ) 5 (0x5)"), std::string::npos)
        << Run("? big & 5", 0xB9, 1);

    Run("VAL big = big * 16 + 1", 0xB9, 3);
    EXPECT_NE(Run("? big", 0xB9, 1).find("(unsigned long long ) 68719476817 (0x1000000051)"), std::string::npos)
        << Run("? big", 0xB9, 1);
    Run("VAL neg += 1", 0xB9, 3);
    EXPECT_NE(Run("? neg", 0xB9, 1).find("(long long ) -4 "), std::string::npos) << Run("? neg", 0xB9, 1);

    for (const char* text : {"\"text\"", "big + \"x\""}) {
        const std::string out = Run(std::string("? ") + text, 0xB9, 1);
        EXPECT_NE(out.find(MessageString(msg::kExprNotSupported)), std::string::npos) << text << ": " << out;
        EXPECT_EQ(out.find(MessageString(msg::kNoSuchVariable)), std::string::npos) << text << ": " << out;
    }
}

// Bit fields of 8-byte types whole in every view: "?" with the structure
// around them, assignments that answer what was stored and leave the
// neighbouring fields alone, and a watch line.
TEST_F(GccWideValues, EightByteBitFieldsInEveryView) {
    S().interp.Radix = 10;
    const struct {
        const char* line;
        const char* shown;
    } rows[] = {
        {"? g_bits", "{lo=737894404660,hi=1193046,sfield=-12345678901,tail=9}"},
        {"? g_halves", "{low=2309737967,high=19088743,narrow=-5,rest=-3000000000000}"},
        {"? g_bits.sfield", "(long long ) -12345678901 ("},
        {"VAL g_wbits.sfield = -1", "(long long ) -1 ("},
        {"VAL g_wbits.hi = 0xABCDEF", "(unsigned long long ) 11259375 (0xABCDEF)"},
        {"VAL g_wbits.lo = g_bits.lo", "(unsigned long long ) 737894404660 (0xABCDEF1234)"},
        {"VAL g_wbits.tail += 1", "(uint ) 5 (0x5)"},
        {"? g_wbits", "{lo=737894404660,hi=11259375,sfield=-1,tail=5}"},
        {"VAL g_halves.high = 7", "(unsigned long long ) 7 (0x7)"},
        {"VAL g_halves.rest = g_halves.rest - 1", "(long long ) -3000000000001 ("},
        {"? g_halves", "{low=2309737967,high=7,narrow=-5,rest=-3000000000001}"},
    };
    for (const auto& r : rows) {
        const std::string line = r.line;
        const std::string out = Run(line, 0xB9, line[0] == '?' ? 1 : 3);
        EXPECT_NE(out.find(r.shown), std::string::npos) << line << ": " << out;
    }
    Run("W ?g_bits.sfield", 0xD6, 1);
    LineTreeView watch{LineTreeKind::Watch};
    std::string text;
    EXPECT_TRUE(host_.runInEngine([&] {
        watch.Refresh();
        if (watch.LineCount() > 0) text = watch.Line(0);
    }));
    EXPECT_NE(text.find("g_bits.sfield = -12345678901 ("), std::string::npos) << text;
}

// What has no name to look up says what is wrong with it instead of
// "variable not found": a number the evaluator does not take, and the
// assignment of an enumeration, which it does not compute.
TEST_F(GccWideValues, FormsWithoutANameSayWhatIsWrong) {
    const struct {
        const char* line;
        int message;
    } rows[] = {
        {"? 10U", msg::kBadData},
        {"? 10UL", msg::kBadData},
        {"? 5LL", msg::kBadData},
        {"? 0x1FFu", msg::kBadData},
        {"? 09", msg::kBadData},
        {"? 4294967296", msg::kBadData},
        {"? big == 0x100000005", msg::kBadData},
        {"VAL sign = 1", msg::kExprNotSupported},
        {"VAL sign += 1", msg::kExprNotSupported},
        {"VAL g_small = 1", msg::kExprNotSupported},
    };
    for (const auto& r : rows) {
        const std::string line = r.line;
        const std::string out = Run(line, 0xB9, line[0] == '?' ? 1 : 3);
        EXPECT_NE(out.find(MessageString(r.message)), std::string::npos) << line << ": " << out;
        EXPECT_EQ(out.find(MessageString(msg::kNoSuchVariable)), std::string::npos) << line << ": " << out;
    }
    // One L is the Part's int; the enumeration is where it was.
    EXPECT_NE(Run("? 10L", 0xB9, 1).find("(int ) 10 ("), std::string::npos) << Run("? 10L", 0xB9, 1);
    EXPECT_NE(Run("? sign", 0xB9, 1).find("NEG"), std::string::npos) << Run("? sign", 0xB9, 1);
}

}  // namespace
}  // namespace orv
