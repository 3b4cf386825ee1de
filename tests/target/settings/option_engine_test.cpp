// The option engine over a table of its own: how a command text is read
// against the items, the value readers, and the dialog side over a fake
// dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "target/settings/option_engine.h"
#include "target/settings/option_values.h"
#include "tests/engine/interp_test_support.h"
#include "tests/target/settings/fake_option_dialog.h"

namespace orv {
namespace {

// The variables the option items write through their pointers. A fresh Vars is all zero, so a test
// case names only the fields its text should change.
struct Vars {
    uint32_t addr = 0, pos = 0, dec = 0, nv = 0, g2value = 0, cbValue = 0;
    uint16_t flags = 0, radio = 0, list = 0, check = 0, g2flags = 0;
};

// What the two callbacks below give back when an item is applied, and what they saw. These globals
// outlive a test, so the fixtures set the ones their tests rely on again in SetUp.
uint16_t g_callbackResult = 1;
uint16_t g_okResult = 1;
int g_callbackCalls = 0;
int g_okCalls = 0;
uintptr_t g_lastDatum = 0;

// Answers 1 in every mode but kOptApply, so g_callbackResult decides only what happens when the
// item itself is applied. The datum is kept to show that the table's value arrives unchanged.
uint16_t Callback(OptionDialogPort*, uint16_t, int mode, uintptr_t datum) {
    if (mode != kOptApply) return 1;
    ++g_callbackCalls;
    g_lastDatum = datum;
    return g_callbackResult;
}
// Stands for the OK item at the end of a table. Unlike Callback it gives its set result in every
// mode, but only an apply is counted, which lets a test prove that a failed parse or store never
// got this far.
uint16_t Ok(OptionDialogPort*, uint16_t, int mode, uintptr_t) {
    if (mode == kOptApply) ++g_okCalls;
    return g_okResult;
}

// The order of the items is part of what is tested: next-value, re-apply and follower items refer
// to their neighbours, and plain numbers fill the items without a keyword in table order. Items 1,
// 2 and 10 are the three positions before the group at 11. The items point into v, so v must
// outlive the table.
std::vector<OptionItem> Table(Vars& v) {
    return {
        ValueItem("ADDR", 0, kOptNumber32, &v.addr),                             // 0
        ValueItem(nullptr, 0, kOptNumber32, &v.pos),                             // 1
        ValueItem(nullptr, 0, kOptDecimal32, &v.dec),                            // 2
        ChoiceItem("F1", 0, kOptFlags16, &v.flags, 1),                          // 3
        ChoiceItem("F2", 0, kOptFlags16, &v.flags, 2),                          // 4
        ChoiceItem("R0", 0, kOptRadio16, &v.radio, 0),                          // 5
        ChoiceItem("R1", 0, kOptRadio16, &v.radio, 1),                          // 6
        ChoiceItem("LX", 0, kOptList16, &v.list, 7, "ListX"),                   // 7
        ChoiceItem("CK", 0, kOptCheckOff16, &v.check, 5),                       // 8
        ChoiceItem("NV", 0, kOptFlags16 | kOptNextValue, &v.flags, 4),          // 9
        ValueItem(nullptr, 0, kOptNumber32 | kOptReapply, &v.nv),                // 10
        GroupItem(),                                                            // 11
        ChoiceItem("G2", 0, kOptFlags16, &v.g2flags, 1),                        // 12
        ValueItem(nullptr, 0, kOptNumber32, &v.g2value),                         // 13
        CallbackItem("CB", 0, kOptCallback, Callback, 77),                      // 14
        ValueItem("CBV", 0, kOptNumber32 | kOptFollower, &v.cbValue),            // 15
        CallbackItem(nullptr, kOptOkControl, kOptCallback, Ok, 0),              // 16
    };
}

class OptionEngine : public testing::TempDirTest {
protected:
    void SetUp() override {
        testing::TempDirTest::SetUp();
        // The radix is global to the interpreter. With 16 a number item reads 10 as 0x10, while
        // the decimal items still read 30 as 30.
        Interp().Radix = 16;
        g_callbackResult = 1;
        g_okResult = 1;
        g_callbackCalls = g_okCalls = 0;
    }
    // Runs one command text against a fresh table and gives the parser's result. The text is
    // copied into the fixture because ScanPointer still points into it afterwards. The variables
    // are not cleared: a test that parses twice resets v_ itself, or starts from values it has
    // set. The pending message is cleared so that one found later comes from this parse.
    int Parse(const std::string& text) {
        text_ = text;
        Interp().ScanPointer = text_.c_str();
        items_ = Table(v_);
        PendingMessage() = 0;
        return ParseOptionItems(static_cast<int>(items_.size()), items_.data());
    }
    std::string Rest() const { return Interp().ScanPointer; }
    Vars v_;
    std::vector<OptionItem> items_;
    std::string text_;
};

TEST_F(OptionEngine, KeywordsPositionsAndChoices) {
    struct Case {
        const char* text;
        Vars expect;
    };
    // Builds an expected state from zero by changing just the named fields, so each case also
    // checks that the other compared variables stay untouched.
    auto with = [](auto f) {
        Vars v;
        f(v);
        return v;
    };
    // Both flag items share one variable, so F1 F2 gives 1 | 2 = 3. In the NV case the keyword
    // sets bit 4 and hands 40 to item 10 behind it, not to the first position; negated, it takes
    // no value and 40 lands in pos.
    const Case cases[] = {
        {"ADDR 10", with([](Vars& v) { v.addr = 0x10; })},
        {"addr 11", with([](Vars& v) { v.addr = 0x11; })},
        {"20 30", with([](Vars& v) { v.pos = 0x20, v.dec = 30; })},  // the second position is decimal
        {"F1 F2", with([](Vars& v) { v.flags = 3; })},
        {"R1 LX", with([](Vars& v) { v.radio = 1, v.list = 7; })},
        {"CK", Vars{}},                                              // a check with an off value: nothing
        {"!CK", with([](Vars& v) { v.check = 5; })},
        {"NV 40", with([](Vars& v) { v.flags = 4, v.nv = 0x40; })},  // the next item takes the value
        {"!NV 40", with([](Vars& v) { v.pos = 0x40; })},             // negated: no value, 40 is positional
        // A comma moves the keyword search behind the next group; past the
        // last group it starts over.
        {",G2 ,F1", with([](Vars& v) { v.g2flags = 1, v.flags = 1; })},
        {",F1", with([](Vars& v) { v.pos = 0xF1; })},                // F1 lies before the group: a number
        {"P:12+1", with([](Vars& v) { v.pos = 0x13; })},
    };
    for (const Case& c : cases) {
        v_ = Vars{};
        // The 1 is the answer of the OK item at the end of the table, so it also shows that the
        // parse ran through to it.
        EXPECT_EQ(Parse(c.text), 1) << c.text;
        EXPECT_EQ(v_.addr, c.expect.addr) << c.text;
        EXPECT_EQ(v_.pos, c.expect.pos) << c.text;
        EXPECT_EQ(v_.dec, c.expect.dec) << c.text;
        EXPECT_EQ(v_.flags, c.expect.flags) << c.text;
        EXPECT_EQ(v_.radio, c.expect.radio) << c.text;
        EXPECT_EQ(v_.list, c.expect.list) << c.text;
        EXPECT_EQ(v_.check, c.expect.check) << c.text;
        EXPECT_EQ(v_.nv, c.expect.nv) << c.text;
        EXPECT_EQ(v_.g2flags, c.expect.g2flags) << c.text;
        EXPECT_EQ(ErrorFlag(), 0) << c.text;
    }
}

// Starting from 3, !F1 leaves 3 & ~1 = 2 and F2 sets the bit of 2 again. If the negation lasted
// beyond its own element, F2 would be cleared too and the result would be 0.
TEST_F(OptionEngine, NegationClearsFlagBitsForOneElementOnly) {
    v_.flags = 3;
    items_ = Table(v_);
    text_ = "!F1 F2";
    Interp().ScanPointer = text_.c_str();
    ASSERT_EQ(ParseOptionItems(static_cast<int>(items_.size()), items_.data()), 1);
    EXPECT_EQ(v_.flags, 2) << "F1 cleared, F2 set again";
}

TEST_F(OptionEngine, ReapplyingAValueSetsTheItemBeforeAgain) {
    // The third position is item 10, read without its keyword: its re-apply
    // flag sets the NV bit all the same.
    EXPECT_EQ(Parse("1 2 3"), 1);
    EXPECT_EQ(v_.pos, 1u);
    EXPECT_EQ(v_.dec, 2u);
    EXPECT_EQ(v_.nv, 3u);
    // Nothing typed names this bit: it comes from item 9, the one before the re-apply item that
    // took the 3.
    EXPECT_EQ(v_.flags, 4);
}

// Three answers of a callback in turn: take a value for the next item, refuse, and carry on. In
// the first, 99 goes to item 15 right behind CB although its keyword CBV was not typed.
TEST_F(OptionEngine, CallbackResults) {
    g_callbackResult = kOptResultTakeValue;
    EXPECT_EQ(Parse("CB 99"), 1);
    EXPECT_EQ(v_.cbValue, 0x99u) << "0x1000: the next item takes a value";
    EXPECT_EQ(g_lastDatum, 77u);

    // Parse keeps the variables, so they are cleared here; otherwise the checks below could see
    // values of the parse before.
    v_ = Vars{};
    g_callbackResult = 0;
    g_okCalls = 0;
    EXPECT_EQ(Parse("CB ADDR 5"), 0);
    EXPECT_EQ(v_.addr, 0u) << "a refusal ends the parse";
    EXPECT_EQ(g_okCalls, 0);
    EXPECT_EQ(PendingMessage(), 0) << "without a message of the engine";

    g_callbackResult = 1;
    // 5 differs from the usual 1, so the parse's result can be traced to the OK item and not to a
    // plain success.
    g_okResult = 5;
    EXPECT_EQ(Parse("CB ADDR 5"), 5) << "the OK item's result is the parse's";
    EXPECT_EQ(v_.addr, 5u);
    EXPECT_EQ(g_okCalls, 1);
}

// In order: a keyword without its value, a digit outside the radix, a fourth number for three
// positions, a next-value item with nothing behind it, and a keyword value followed by one number
// too many (ADDR takes 1, the positions take 2, 3 and 4, and 5 has no place). The OK item must not
// run after any of them.
TEST_F(OptionEngine, ErrorsReportMessageOne) {
    for (const char* text : {"ADDR", "ADDR 12G", "1 2 3 4", "NV", "ADDR 1 2 3 4 5"}) {
        g_okCalls = 0;
        EXPECT_EQ(Parse(text), 0) << text;
        EXPECT_EQ(PendingMessageNumber(), msg::kBadData) << text;
        EXPECT_EQ(g_okCalls, 0) << text;
    }
}

class OptionKeyword : public testing::TempDirTest {};

// The result is 0 for a match and 1 for none, the reverse of a truth value. A match skips a
// leading comma and the keyword and leaves what follows, such as a comma or =2. Without a match
// the scanner stays put, so another keyword can be tried at the same place. A colon behind MEM
// prevents the match, but behind STEP it is accepted and consumed. High bytes directly behind the
// keyword count as part of the word.
TEST_F(OptionKeyword, Match) {
    struct Case {
        const char* keyword;
        const char* text;
        int result;
        const char* rest;
    } const cases[] = {
        {"MEM", "mem 1", 0, " 1"},   {"MEM", "MEMX", 1, "MEMX"},  {"MEM", ",MEM,", 0, ","},
        {"MEM", "MEM=2", 0, "=2"},   {"", "", 1, ""},             {"MEM", "MEM:1", 1, "MEM:1"},
        {"STEP", "STEP:1", 0, "1"}, {"P", "P 1", 0, " 1"},       {"MEM", "MEM\x82\xA0", 1, "MEM\x82\xA0"},
    };
    for (const Case& c : cases) {
        Interp().ScanPointer = c.text;
        EXPECT_EQ(MatchOptionKeyword(c.keyword), c.result) << c.keyword << " in " << c.text;
        EXPECT_STREQ(Interp().ScanPointer, c.rest) << c.keyword << " in " << c.text;
    }
}

class OptionValues : public testing::TempDirTest {
protected:
    void SetUp() override {
        testing::TempDirTest::SetUp();
        Interp().Radix = 16;
        ErrorFlag() = 0;
    }
    // Puts the scanner on a copy held by the fixture, which stays valid until the next call. The
    // error flag is cleared so that one failed read does not show up in the checks of the next.
    void At(const char* text) {
        text_ = text;
        Interp().ScanPointer = text_.c_str();
        ErrorFlag() = 0;
    }
    std::string text_;
};

// A mask bit is 1 where the value counts and 0 where an X was typed. @ starts binary digits: 1X0
// gives the value 100b = 4 and clears mask bit 1, so 0xFFFF becomes 0xFFFD.
TEST_F(OptionValues, BitPatternsAndMaskedValues) {
    uint16_t mask16 = 0;
    At("@1X0");
    EXPECT_EQ(ParseBitPattern16(mask16), 4);
    EXPECT_EQ(mask16, 0xFFFD);
    At("1F");
    EXPECT_EQ(ParseBitPattern16(mask16), 0x1F);
    EXPECT_EQ(mask16, 0xFFFF);

    // Without @ an X covers a whole hex digit: in 12X4 it stands for bits 4 to 7, giving the value
    // 0x1204 and the mask 0xFFFFFF0F. Masked bits read as 0 in the value, so eight X give 0 for
    // both.
    struct Case {
        const char* text;
        uint32_t value, mask;
        const char* rest;
    } const cases[] = {
        {"12X4", 0x1204, 0xFFFFFF0F, ""},
        {"12x4 MEM", 0x1204, 0xFFFFFF0F, " MEM"},
        {"@1X0", 4, 0xFFFFFFFD, ""},
        {"XXXXXXXX", 0, 0, ""},
        {"1234", 0x1234, 0xFFFFFFFF, ""},
    };
    for (const Case& c : cases) {
        At(c.text);
        uint32_t mask = 0;
        EXPECT_EQ(ParseMaskedValue(mask), c.value) << c.text;
        EXPECT_EQ(mask, c.mask) << c.text;
        EXPECT_STREQ(Interp().ScanPointer, c.rest) << c.text;
        EXPECT_EQ(ErrorFlag(), 0) << c.text;
    }
}

TEST_F(OptionValues, SixtyFourBitValues) {
    // Index 0 is the low word and index 1 the high word. Of sixteen digits the first eight go to
    // the high word and the last eight, with the X, to the low one.
    uint32_t value[2] = {}, mask[2] = {};
    At("123456789ABCDEFX");
    ParseMaskedValue64(value, mask);
    EXPECT_EQ(value[1], 0x12345678u);
    EXPECT_EQ(mask[1], 0xFFFFFFFFu);
    EXPECT_EQ(value[0], 0x9ABCDEF0u);
    EXPECT_EQ(mask[0], 0xFFFFFFF0u);
    // Digits fill from the right: 1X is 0x10 with its lowest digit open. The digits not typed
    // count as zeros that must match, so the high mask stays full.
    At("1X");
    ParseMaskedValue64(value, mask);
    EXPECT_EQ(value[1], 0u);
    EXPECT_EQ(mask[1], 0xFFFFFFFFu);
    EXPECT_EQ(value[0], 0x10u);
    EXPECT_EQ(mask[0], 0xFFFFFFF0u);
    At("1X2 MEM");
    ParseMaskedValue64(value, mask);
    EXPECT_STREQ(Interp().ScanPointer, " MEM");

    uint32_t high = 0, low = 0;
    // Nine digits: the last eight form the low word and the 1 before them is carried into the high
    // word.
    At("123456789");
    ParseHex64(&high, low);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(low, 0x23456789u);
    At("ffffffff00000001,X");
    ParseHex64(&high, low);
    EXPECT_EQ(high, 0xFFFFFFFFu);
    EXPECT_EQ(low, 1u);
    EXPECT_STREQ(Interp().ScanPointer, ",X");
    // Both words get a known value first, so the checks below show that a failed read writes
    // neither of them.
    high = low = 7;
    At("12G4");
    ParseHex64(&high, low);
    EXPECT_NE(ErrorFlag(), 0);
    EXPECT_STREQ(Interp().ScanPointer, "12G4") << "a bad digit leaves the scanner where it was";
    EXPECT_EQ(high, 7u);
    EXPECT_EQ(low, 7u);
    At("10+2");
    ParseHex64(nullptr, low);
    EXPECT_EQ(low, 0x12u) << "without a high word an expression";
}

// Hex is used as long as each digit is either wholly fixed or wholly open: mask 0xFFFF00FF opens
// two digits, shown as XX. Once a digit is open only in part, the whole number turns to binary
// with four places per digit. So 0x5 under 0xF0FD in 4 digits takes 16 places: the open digit
// becomes XXXX and the last one, with bit 1 open, 01X1.
TEST(MaskedValueTextTest, Forms) {
    EXPECT_EQ(MaskedValueText(0x12345678, 0xFFFF00FF, 8), "1234XX78");
    EXPECT_EQ(MaskedValueText(0x12345678, 0xFFFFFFFE, 8), "@0001001000110100010101100111100X");
    EXPECT_EQ(MaskedValueText(0xAB, 0xFF, 2), "ab");
    EXPECT_EQ(MaskedValueText(0x5, 0xF0FD, 4), "@0000XXXX000001X1");
}

// The dialog side: loading shows each kind, followers follow their gate,
// storing reads the controls back and a refused field keeps the dialog open.
class OptionDialog : public testing::TempDirTest {
protected:
    void SetUp() override {
        testing::TempDirTest::SetUp();
        Interp().Radix = 16;
        ErrorFlag() = 0;
        g_callbackResult = 1;
        g_okCalls = 0;
        v_.addr = 0x1234;
        v_.dec = 42;
        // The gate item below stands for the bit of 2, which 1 does not contain, so control 3
        // starts unchecked and its follower disabled.
        v_.flags = 1;
        v_.radio = 1;
        v_.list = 7;
        v_.check = 5;
        text_ = "Hello";
        // The second argument is the control's number, which is not the item's index: the item of
        // control 5 has index 4. The two list items share control 8, one entry each, and the one
        // whose value equals v_.list is selected.
        items_ = {
            ValueItem(nullptr, 1, kOptNumber32, &v_.addr),
            ValueItem(nullptr, 2, kOptDecimal32, &v_.dec),
            ChoiceItem(nullptr, 3, kOptFlags16 | kOptGate, &v_.flags, 2),           // gate, unchecked
            ValueItem(nullptr, 4, kOptNumber32 | kOptFollower, &v_.pos),
            ChoiceItem(nullptr, 5, kOptRadio16 | kOptInvertedGate, &v_.radio, 0),   // not chosen
            ChoiceItem(nullptr, 6, kOptRadio16, &v_.radio, 1),
            ValueItem(nullptr, 7, kOptNumber32 | kOptFollower, &v_.nv),
            ChoiceItem(nullptr, 8, kOptList16, &v_.list, 3, "Three"),
            ChoiceItem(nullptr, 8, kOptList16, &v_.list, 7, "Seven"),
            ChoiceItem(nullptr, 9, kOptCheckOff16, &v_.check, 5),
            ValueItem(nullptr, 10 + 1, kOptNumber32, &v_.g2value),
            TextItem(12, "caption"),
            ValueItem(nullptr, 13, static_cast<uint16_t>(kOptNumber16 | kOptDisabled), &v_.g2flags),
            CallbackItem(nullptr, kOptOkControl, kOptCallback, Ok, 0),
        };
    }
    int Count() const { return static_cast<int>(items_.size()); }
    Vars v_;
    std::string text_;
    std::vector<OptionItem> items_;
    testing::FakeOptionDialog dialog_;
};

TEST_F(OptionDialog, LoadShowsEveryKindAndEnablesFollowers) {
    ASSERT_EQ(LoadOptionControls(dialog_, 0, Count(), items_.data()), 1);
    // A 32-bit number is shown in hex with leading zeros to eight digits, a decimal item as its
    // plain digits.
    EXPECT_EQ(dialog_.text[1], "00001234");
    EXPECT_EQ(dialog_.text[2], "42");
    EXPECT_FALSE(dialog_.checked[3]);
    EXPECT_FALSE(dialog_.IsEnabled(4)) << "the gate is unchecked";
    EXPECT_FALSE(dialog_.checked[5]);
    EXPECT_TRUE(dialog_.checked[6]);
    EXPECT_EQ(dialog_.lists[8], (std::vector<std::string>{"Three", "Seven"}));
    EXPECT_EQ(dialog_.selected[8], "Seven");
    EXPECT_FALSE(dialog_.checked[9]) << "the variable holds the off value";
    EXPECT_EQ(dialog_.text[12], "caption");
    EXPECT_FALSE(dialog_.IsEnabled(13));

    // The inverted gate: its followers are enabled while it is clear.
    EnableOptionFollowers(dialog_, 4, Count(), items_.data());
    EXPECT_TRUE(dialog_.IsEnabled(7));
    // Only the control changes here; v_.radio stays 1. Control 7 going disabled therefore shows
    // that the gate is read from the dialog, not from the variable. The 4 passed below is the
    // index of the item of control 5, not control 4.
    dialog_.checked[5] = true;
    EnableOptionFollowers(dialog_, 4, Count(), items_.data());
    EXPECT_FALSE(dialog_.IsEnabled(7));

    // A reload selects again but does not add the list entries twice.
    LoadOptionControls(dialog_, 1, Count(), items_.data());
    EXPECT_EQ(dialog_.lists[8].size(), 2u);
}

TEST_F(OptionDialog, StoreReadsTheControlsBack) {
    // Loading first gives the controls the variables' present values, so the store sees a filled
    // dialog with only the edits below.
    LoadOptionControls(dialog_, 0, Count(), items_.data());
    dialog_.text[1] = "ABCD";
    dialog_.text[2] = "17";
    dialog_.checked[3] = true;
    // The fake dialog does not clear the other button of a radio pair, so both are set by hand, as
    // a real click would leave them.
    dialog_.checked[5] = true;
    dialog_.checked[6] = false;
    dialog_.selected[8] = "Three";
    dialog_.checked[9] = true;
    dialog_.text[11] = "99";
    EXPECT_EQ(StoreOptionControls(dialog_, kOptOkControl, Count(), items_.data()), 1);
    EXPECT_EQ(v_.addr, 0xABCDu);
    EXPECT_EQ(v_.dec, 17u);
    // The variable held 1 and the checked control adds its own bit: 1 | 2 = 3. Bits that belong to
    // no control stay as they were.
    EXPECT_EQ(v_.flags, 3);
    EXPECT_EQ(v_.radio, 0);
    EXPECT_EQ(v_.list, 3);
    EXPECT_EQ(v_.check, 5) << "checked leaves the variable";
    EXPECT_EQ(v_.g2value, 0x99u);
    EXPECT_EQ(g_okCalls, 1);

    dialog_.checked[9] = false;
    // Cleared so that the 5 checked below can only come from the store.
    v_.check = 0;
    // The same store with a control other than OK: the fields are read back, but the OK item is
    // passed over and its count stays at 1.
    StoreOptionControls(dialog_, 11, Count(), items_.data());
    EXPECT_EQ(v_.check, 5) << "unchecked stores the off value";
    EXPECT_EQ(g_okCalls, 1) << "the OK item runs only for OK";
}

TEST_F(OptionDialog, ARefusedFieldKeepsTheDialogOpen) {
    LoadOptionControls(dialog_, 0, Count(), items_.data());
    dialog_.text[1] = "12Q!";
    dialog_.text[2] = "5";
    // Emptied so that the message found below is the one this store prepared.
    PreparedText().clear();
    EXPECT_EQ(StoreOptionControls(dialog_, kOptOkControl, Count(), items_.data()), 0);
    EXPECT_EQ(PreparedText(), MessageString(msg::kBadData));
    // The refusal is reported by the result and the prepared text; the flag itself is clear again
    // when the store returns.
    EXPECT_EQ(ErrorFlag(), 0);
    EXPECT_EQ(v_.dec, 5u) << "the fields after it are stored";
    EXPECT_EQ(g_okCalls, 0) << "but no callback after it runs";
}

// A decimal field holds a count: a negative number there is refused, not
// stored as the count its bits make.
TEST_F(OptionDialog, ANegativeCountIsRefused) {
    LoadOptionControls(dialog_, 0, Count(), items_.data());
    dialog_.text[2] = "-1";
    PreparedText().clear();
    EXPECT_EQ(StoreOptionControls(dialog_, kOptOkControl, Count(), items_.data()), 0);
    EXPECT_EQ(PreparedText(), MessageString(msg::kBadData));
    // Still the value from SetUp. Taken as 32 bits, -1 would have been the count 4294967295.
    EXPECT_EQ(v_.dec, 42u);
}

TEST_F(OptionDialog, AClickRefusedByItsCallbackReloadsTheControls) {
    std::vector<OptionItem> items = {
        ValueItem(nullptr, 1, kOptNumber32, &v_.addr),
        CallbackItem(nullptr, 2, kOptCallback, [](OptionDialogPort*, uint16_t, int mode, uintptr_t) -> uint16_t {
            // Only the click itself is refused. The other modes get 1, so this callback does not
            // object when the controls are loaded.
            return mode == kOptControlChanged ? 0 : 1;
        }, 0),
    };
    LoadOptionControls(dialog_, 0, 2, items.data());
    // The control and the variable are made to differ from each other and from the 0x1234 loaded
    // before. The text 00000055 can then only come from a second load after the refused click,
    // which drops what was typed.
    dialog_.text[1] = "changed";
    v_.addr = 0x55;
    OptionDialogCommand(dialog_, 2, 0, 2, items.data());
    EXPECT_EQ(dialog_.text[1], "00000055");
}

}  // namespace
}  // namespace orv
