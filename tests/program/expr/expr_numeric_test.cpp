// The evaluator's numeric mode: command arguments as plain 32-bit values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/errors.h"
#include "engine/interp/command_line_state.h"
#include "engine/interp/interp_state.h"
#include "engine/session.h"
#include "program/expr/expr_numeric.h"
#include "program/symbols/symbol_store.h"
#include "program/symbols/user_symbols.h"

namespace orv {
namespace {

// Feeds short texts to ExprArgument and checks the value, the unread tail and the error code.
// Tests set the radix in the interpreter state, then call Eval, which keeps the tail and the code
// in the fixture for the checks after it. Radix, error flag and symbol store belong to the
// session, which the fixture holds open while a test runs. The last test also calls ExprEvaluate,
// to show where the two modes read the same digits differently.
class NumericExpr : public ::testing::Test {
protected:
    // Evaluates text; gives the value, leaves the rest and the error code.
    uint32_t Eval(const std::string& text) {
        // Evaluation reports failure through this flag, so a code left by an earlier text would
        // otherwise be read as this one's.
        ErrorFlag() = 0;
        const char* p = text.c_str();
        // The call advances p past what it read, so p afterwards marks the unread tail.
        const uint32_t v = ExprArgument(p, p + text.size());
        rest_ = p;
        error_ = static_cast<int16_t>(ErrorFlag());
        return v;
    }

    SessionScope session_;
    std::string rest_;
    int error_ = 0;
};

// Arithmetic is unsigned: -7/2 divides 0xFFFFFFF9 by 2 and gives 0x7FFFFFFC. Shift counts wrap at
// 32 and are read in the radix too, so 1<<20 in radix 16 shifts by 32 and stays 1, while 1<<21 in
// radix 10 gives 0x200000.
TEST_F(NumericExpr, ValuesAndOperators) {
    struct Case {
        const char* text;
        int radix;
        uint32_t value;
    } cases[] = {
        {"10", 16, 0x10},           {"10", 10, 10},             {"1+2*3", 16, 7},
        {"(1+2)*3", 16, 9},         {"-1", 16, 0xFFFFFFFF},      {"~0", 16, 0xFFFFFFFF},
        {"!0", 16, 1},              {"!5", 16, 0},               {"7/0", 16, 0},
        {"7%0", 16, 0},             {"10/3", 10, 3},             {"-7/2", 10, 0x7FFFFFFC},
        {"1<<4", 16, 16},           {"0x80000000>>1f", 16, 1},   {"-1>>1c", 16, 0xF},
        {"1<<21", 10, 0x200000},    {"1<<20", 16, 1},            {"-1>1", 16, 1},
        {"1<2", 16, 1},             {"2<=2", 16, 1},             {"3>=4", 16, 0},
        {"1==1", 16, 1},            {"1!=1", 16, 0},             {"1&&0", 16, 0},
        {"0||2", 16, 1},            {"6&3", 16, 2},              {"6|3", 16, 7},
        {"6^3", 16, 5},             {"1|2&3", 16, 3},            {"1+2<<1", 16, 6},
        {"1<2==1", 16, 1},          {"8-2-1", 16, 5},            {"1,2", 16, 2},
        {"'ab'", 16, 0x6162},       {"'\\x41'", 16, 65},         {"'\\101'", 16, 65},
        {"'\\n'", 16, 10},          {"''", 16, 0},               {"'\\q'", 16, 'q'},
        {"'\xff'", 16, 0xFFFFFFFF}, {"$10", 10, 16},             {"@101", 16, 5},
        {"@1_01", 16, 5},           {"\\17", 16, 15},            {"_10", 16, 10},
        {"0x10", 10, 16},           {"0X1_0", 10, 16},           {"10L", 16, 16},
        {"ff", 16, 255},            {"2*~0", 16, 0xFFFFFFFE},    {"2*+3", 16, 6},
        {"2*-3", 16, 0xFFFFFFFA},   {"(int)5", 16, 5},           {"(unsigned char *)0x10", 16, 16},
        {"((2))", 16, 2},           {" 1 + 1 ", 16, 2},
        {"0FFFFFFFF", 16, 0xFFFFFFFF}, {"4294967295", 10, 0xFFFFFFFF}, {"00000000100", 16, 0x100},
    };
    for (const auto& c : cases) {
        Interp().Radix = static_cast<uint16_t>(c.radix);
        EXPECT_EQ(Eval(c.text), c.value) << c.text;
        EXPECT_EQ(error_, 0) << c.text;
        // An empty tail proves that the evaluator took the whole text and did not stop early at a
        // valid prefix.
        EXPECT_EQ(rest_, "") << c.text;
    }
}

TEST_F(NumericExpr, Errors) {
    struct Case {
        const char* text;
        int error;
    } cases[] = {
        {"1+", 1},     {"1=1", -2},    {"1+=2", 1},   {"5[1]", 1},   {"5.b", 1},
        {"1?2:3", 1},  {"&1", 1},      {"++1", 1},    {"1++", 1},    {"1->x", 1},
        {"(1", 1},     {"", 1},        {"#1", 1},     {"VAL(1", 1}, {"ff", 1},
        {"?0", 1},     {"'", 1},       {"1 2", 1},
        // Wider than 32 bits: refused, not cut (4294967296 would be 0).
        {"4294967296", 1}, {"0x100000000", 1}, {"$1_0000_0000", 1}, {"99999999999999", 1},
    };
    // Radix 10 is what makes ff fail here: it is no decimal number and no symbol has that name.
    Interp().Radix = 10;
    for (const auto& c : cases) {
        Eval(c.text);
        EXPECT_EQ(error_, c.error) << c.text;
    }
}

TEST_F(NumericExpr, StopsAtACloserOfTheCaller) {
    Interp().Radix = 16;
    EXPECT_EQ(Eval("1f)x"), 0x1Fu);
    EXPECT_EQ(error_, 0);
    EXPECT_EQ(rest_, ")x");
    // The view ends the text even where the buffer goes on.
    const char* text = "12,34";
    // The end pointer lies before the comma; reading on would apply the comma operator and give
    // 0x34.
    const char* p = text;
    ErrorFlag() = 0;
    EXPECT_EQ(ExprArgument(p, text + 2), 0x12u);
    EXPECT_EQ(p, text + 2);
}

TEST_F(NumericExpr, ProgramNamesStandForTheirAddresses) {
    SymbolStoreCreate(4);
    ASSERT_TRUE(UserSymbolDefine("main", 0x1000));
    Interp().Radix = 16;
    EXPECT_EQ(Eval("main+10"), 0x1010u);
    EXPECT_EQ(Eval("ff"), 0xFFu);
    // A symbol wins over a number of the same spelling, so ff changes from 0xFF to 0x40 once it is
    // defined.
    ASSERT_TRUE(UserSymbolDefine("ff", 0x40));
    EXPECT_EQ(Eval("ff"), 0x40u);
    EXPECT_EQ(error_, 0);
}

TEST_F(NumericExpr, LastCommandErrorAndTypedMode) {
    CmdLine().LastCommandError = 1;
    EXPECT_EQ(Eval("__err__+1"), 2u);
    // The name is matched without regard to case.
    EXPECT_EQ(Eval("__ERR__"), 1u);
    ExprValue v;
    ErrorFlag() = 0;
    // The typed mode reads numbers in decimal whatever the radix.
    EXPECT_EQ(ExprEvaluate(v, 0, "ff", false), 1);
    EXPECT_EQ(ErrorFlag(), 1);
}

}  // namespace
}  // namespace orv
