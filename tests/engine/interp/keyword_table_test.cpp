// Keyword lookup over the filled table: longest names first, any case, user
// macros among the built-in words.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/interp/keyword_table.h"
#include "tests/engine/interp_test_support.h"

namespace orv::testing {
namespace {

using KeywordTable = EngineSession;

// Checks prefix lookup in a keyword table kept in descending order, where a longer name stands
// before a shorter one that begins it. Macros typed at the engine's prompt join the built-in names
// there, and their text fills an area whose free pointer moves with definitions and KILL. The last
// test exercises the two text helpers alone, without an engine.
TEST_F(KeywordTable, SlotsStayInDescendingOrder) {
    // Strictly greater, so a duplicate name fails here as well as a misplaced one.
    for (int i = 1; i < KeywordEntryCount(); ++i)
        EXPECT_GT(CompareText(KeywordEntryAt(i - 1).name, KeywordEntryAt(i).name), 0) << KeywordEntryAt(i).name;
    EXPECT_EQ(BuiltinKeywordList().size(), 126u);
    EXPECT_EQ(BuiltinKeywords().size(), 128u);
    EXPECT_EQ(BuiltinKeywords().back(), "");
}

TEST_F(KeywordTable, PrefixLookup) {
    struct Case {
        const char* text;
        const char* name;
        int code;
    } cases[] = {
        {"DB 1000", "DB", 0xA3},     {"DEF x 1", "DEF", 0xCB},     {"DX", "D", 0xA3},
        {"db 1000", "DB", 0xA3},     {"def", "DEF", 0xCB},         {"#define A 1", "#DEFINE", 0xCB},
        {"}ELSEIF{ 1", "}ELSEIF{", 0x87}, {"}else{", "}ELSE{", 0x86}, {">>log", ">>", 0x9D},
        {">log", ">", 0x9E},         {"PIW 10", "PIW", 0xAC},     {"PRMPT", "PRMPT", 0xA2},
        {"NROMD", "NROMD", 0xF1},    {"ESC", "ESC", 0xDF},         {"ES 100", "ES", 0xB0},
        {"e 100", "E", 0xB0},        {"%WQR", "%WQR", 0xC5},      {"VAL 1", "VAL", 0xB9},
        {"xyz", "X", 0xA4},          {"q 1", "Q", 'E'},          {"LP prog.abs", "LP", 0xAF},
        {"lp", "LP", 0xAF},
    };
    // A name needs no separator after it: "xyz" gives X. With "db 1000" both DB and D fit, and the
    // longer one must win.
    for (const auto& c : cases) {
        KeywordHit hit;
        ASSERT_TRUE(LookupKeyword(c.text, hit)) << c.text;
        EXPECT_STREQ(hit.name, c.name) << c.text;
        EXPECT_EQ(hit.code, c.code) << c.text;
    }
    KeywordHit hit;
    EXPECT_FALSE(LookupKeyword("JUNK", hit));
    EXPECT_FALSE(LookupKeyword("", hit));
}

TEST_F(KeywordTable, LookupSetsTheHelpTopic) {
    KeywordHit hit;
    LookupKeyword("DEF", hit);
    EXPECT_EQ(Interp().HelpTopic, 0x4B);
    // Q comes second so that the 0x4B left by DEF has to be overwritten.
    LookupKeyword("Q", hit);
    EXPECT_EQ(Interp().HelpTopic, 0);
}

TEST_F(KeywordTable, UserMacroShadowsTheLongerCommandLine) {
    Type("{d1");
    Type("PRMPT !");
    Type("}");
    KeywordHit hit;
    ASSERT_TRUE(LookupKeyword("D1000", hit));
    EXPECT_STREQ(hit.name, "D1");
    EXPECT_STREQ(hit.body, "PRMPT !\r");
    ASSERT_TRUE(LookupKeyword("D2000", hit));
    EXPECT_STREQ(hit.name, "D");
    Type("D1000");
    EXPECT_EQ(Interp().PromptChar, '!');
}

TEST_F(KeywordTable, KillClosesTheGapInTheTextArea) {
    Type("{AAA");
    Type("PRMPT a");
    Type("}");
    Type("{ZZZ");
    Type("PRMPT z");
    Type("}");
    // Read after both definitions, so the change below comes from KILL alone: 4 bytes of name with
    // its NUL and 9 of body make 13.
    const uint32_t free = KeywordFreePointer();
    Type("KILL AAA");
    // "AAA\0PRMPT a\r\0" is gone from the text area.
    EXPECT_EQ(KeywordFreePointer(), free - 13);
    KeywordHit hit;
    // ZZZ was defined after AAA, so its text moves down and its table entry has to follow.
    ASSERT_TRUE(FindKeywordExact("ZZZ", hit));
    EXPECT_STREQ(hit.body, "PRMPT z\r");
    Type("ZZZ");
    EXPECT_EQ(Interp().PromptChar, 'z');
}

TEST(KeywordPrefix, LengthAndComparison) {
    EXPECT_EQ(KeywordPrefixLength("ON", "one"), 2);
    EXPECT_EQ(KeywordPrefixLength("ON", "o"), 0);
    EXPECT_EQ(KeywordPrefixLength("OFF", "of"), 0);
    EXPECT_LT(CompareText("D", "DB"), 0);
    // 0x82 counts as 130, above Z at 90; as a signed char it would be -126 and sort below.
    EXPECT_GT(CompareText("\x82", "Z"), 0);  // unsigned bytes
    EXPECT_EQ(CompareText("MAP", "MAP"), 0);
}

}  // namespace
}  // namespace orv::testing
