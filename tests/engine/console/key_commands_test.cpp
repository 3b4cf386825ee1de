// The key maps over every key and modifier, the ^Q prefix, the hint line
// that follows the modifiers, and OPTION.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/console/input_state.h"
#include "engine/console/key_commands.h"
#include "engine/console/key_input.h"
#include "engine/host/api/engine_verbs.h"
#include "engine/host/host_text.h"
#include "program/symbols/symbol_state.h"
#include "tests/engine/interp_test_support.h"

namespace orv::testing {
namespace {

// What each key does without, with Shift and with Ctrl, as the user's
// table of key commands lists it (handler numbers).
struct KeyRow {
    const char* name;
    int code;
    int plain, shift, ctrl;
};
constexpr KeyRow kKeyTable[] = {
    {"PgDn", kKeyPgDn, 17, 68, 0},  {"PgUp", kKeyPgUp, 16, 69, 0},  {"Insert", kKeyInsert, 1, 70, 71},
    {"Delete", kKeyDelete, 2, 2, 2}, {"Up", kKeyUp, 18, 3, 35},      {"Left", kKeyLeft, 23, 7, 36},
    {"Right", kKeyRight, 24, 6, 37}, {"Down", kKeyDown, 25, 4, 58},  {"Home", kKeyHome, 29, 30, 30},
    {"End", kKeyEnd, 34, 34, 34},    {"F1", kKeyF1, 38, 63, 59},     {"F2", kKeyF1 + 1, 13, 64, 21},
    {"F3", kKeyF1 + 2, 40, 9, 31},   {"F4", kKeyF1 + 3, 41, 8, 32},  {"F5", kKeyF1 + 4, 42, 5, 60},
    {"F6", kKeyF1 + 5, 11, 67, 11},  {"F7", kKeyF1 + 6, 43, 65, 27}, {"F8", kKeyF1 + 7, 44, 66, 26},
    {"F9", kKeyF1 + 8, 45, 48, 22},  {"F10", kKeyF1 + 9, 46, 47, 33},
};

TEST(KeyMaps, EveryKeyAndModifier) {
    for (const KeyRow& k : kKeyTable) {
        for (int alt : {0, kModAlt}) {
            EXPECT_EQ(KeyMapHandler(k.code, 0, alt, false), k.plain) << k.name;
            EXPECT_EQ(KeyMapHandler(k.code, 0, kModShift | alt, false), k.shift) << "Shift+" << k.name;
            EXPECT_EQ(KeyMapHandler(k.code, 0, kModCtrl | alt, false), k.ctrl) << "Ctrl+" << k.name;
            // Shift with Ctrl counts as Ctrl.
            EXPECT_EQ(KeyMapHandler(k.code, 0, kModCtrl | kModShift | alt, false), k.ctrl) << "Ctrl+Shift+" << k.name;
            EXPECT_EQ(KeyMapHandler(k.code, 0, kModShift, true), k.shift) << "-TMIRO Shift+" << k.name;
        }
    }
    // F1..F10 arrive under three ranges of key codes.
    EXPECT_EQ(KeyMapHandler(130 + 4, 0, 0, false), 42);
    EXPECT_EQ(KeyMapHandler(146 + 9, 0, kModCtrl, false), 33);
    // Keys outside the maps.
    for (int code : {0, 53, 64, 97, 108, 129, 140, 145, 156, 255}) EXPECT_EQ(KeyMapHandler(code, 0, 0, false), 0) << code;
}

TEST(KeyMaps, ControlLettersAndDigits) {
    const std::map<char, int> letters = {{'A', 10}, {'B', 21}, {'C', 17}, {'D', 24}, {'E', 18}, {'F', 19}, {'G', 22},
                                         {'I', 11}, {'J', 12}, {'L', 20}, {'O', 13}, {'P', 14}, {'Q', 15}, {'R', 16},
                                         {'S', 23}, {'U', 65}, {'V', 26}, {'W', 27}, {'X', 25}, {'Z', 28}};
    for (int c = 1; c <= 26; ++c) {
        const auto it = letters.find(static_cast<char>('A' + c - 1));
        const int expected = it == letters.end() ? 0 : it->second;
        EXPECT_EQ(KeyMapHandler(0, c, kModCtrl, false), expected) << "^" << static_cast<char>('A' + c - 1);
        // -TMIRO: ^E and ^X recall history in the command window.
        const int tmiro = c == 5 ? 62 : c == 24 ? 61 : expected;
        EXPECT_EQ(KeyMapHandler(0, c, kModCtrl, true), tmiro) << "-TMIRO ^" << static_cast<char>('A' + c - 1);
        // Without Ctrl held the byte is a character (a typed-ahead ^M, a Tab).
        EXPECT_EQ(KeyMapHandler(0, c, 0, false), 0);
    }
    EXPECT_EQ(KeyMapHandler(0, '0', kModCtrl, false), 50);
    for (char d = '1'; d <= '9'; ++d) EXPECT_EQ(KeyMapHandler(0, d, kModCtrl, false), 0) << d;
    EXPECT_EQ(KeyMapHandler(0, 'a', kModCtrl, false), 0);
}

class KeyPrefix : public EngineSession {};

// The prefix lasts for one key and then stays off: read as a counter that
// keeps cycling, every fourth key after ^Q would act as if right after it.
TEST_F(KeyPrefix, LastsOneKeyAndDoesNotComeBack) {
    host_.SendChar(17, kModCtrl);
    EXPECT_EQ(Input().PrefixState, 2);
    for (int i = 0; i < 8; ++i) {
        host_.SendChar('x');
        EXPECT_EQ(Input().PrefixState, i == 0 ? 3 : 0) << "key " << i + 1 << " after ^Q";
    }
}

TEST_F(KeyPrefix, TopOfOutputOnlyRightAfterThePrefix) {
    Type("N 10");
    for (int i = 0; i < 60; ++i) Type("PRINTF 'L&d\\n'," + std::to_string(i));
    const ScreenState& s = Screen();
    const int newest = s.RingViewLines;
    host_.SendChar(18, kModCtrl);  // ^R: a page up
    const int paged = s.RingViewLines;
    EXPECT_LT(paged, newest);
    EXPECT_GT(paged, s.RegionEndRow - s.RegionFirstRow - 1);
    host_.SendChar(17, kModCtrl);  // ^Q ^R: the top
    host_.SendChar(18, kModCtrl);
    EXPECT_EQ(s.RingViewLines, s.RegionEndRow - s.RegionFirstRow - 1);
    host_.SendKey(kKeyPgDn, kModCtrl);  // a key without action ends the prefix
    host_.SendChar(3, kModCtrl);            // ^C pages down one page only
    EXPECT_LT(s.RingViewLines, newest);
}

class KeyHints : public EngineSession {};

TEST_F(KeyHints, FollowTheModifiersHeld) {
    auto hintsAfter = [&](int modifiers) {
        host_.clearRequests();
        Runtime().InputModifiers = static_cast<uint16_t>(modifiers);
        host_.ProcessInput();
        int set = -1;
        for (const auto& r : host_.requests())
            if (r.code == GuiReqKeyHints) set = r.args.Low(0);
        return set;
    };
    EXPECT_EQ(hintsAfter(kModCtrl), 1);
    EXPECT_EQ(hintsAfter(kModShift), 2);
    EXPECT_EQ(hintsAfter(kModShift | kModCtrl), -1) << "both held: the last line stays";
    EXPECT_EQ(hintsAfter(0), 0);
    EXPECT_EQ(hintsAfter(0), -1) << "only a change is shown";
    const std::string words[] = {
        "1:Module 2:OptWin 3:SrcSW 4:Search 5:Go 6:Inspct 7:Come 8:Trace 9:Break 10:Step",
        "1:Zoom 2:OptWin 3:SrcSW1 4:Srch1 5:Return 6:Inspct 7:Watch 8:View 9:Get 10:Copy",
        "1:C1 2:Histry 3:CA 4:Ln Top 5:Ln Bot 6:ExtSym 7:Ln Can 8:AllCan  10:Option",
    };
    for (int set = 0; set < 3; ++set) EXPECT_EQ(std::string(TableText(711 + set)), words[set]) << set;
}

class OptionCommandTest : public EngineSession {};

TEST_F(OptionCommandTest, ComparisonSetting) {
    struct Case {
        const char* line;
        int before;
        int after;
        bool error;
    } cases[] = {
        {"OPTION", 1, 1, true},
        {"OPTION off", 1, 0, false},   // matched upper-cased
        {"OPTION ON", 0, 1, false},
        {"OPTION ONX", 0, 1, false},   // the rest of the line is not read
        {"OPTION OFF,ON", 1, 0, false},
        {"OPTION ,", 0, 0, false},     // a comma keeps the value
        {"OPTION ,", 1, 1, false},
        {"OPTION ,ON", 0, 0, false},
        {"OPTION 1", 1, 1, true},
        {"OPTION O", 0, 0, true},
    };
    for (const Case& k : cases) {
        Symbols().CaseSensitiveSymbols = static_cast<uint16_t>(k.before);
        const std::string out = Type(k.line);
        EXPECT_EQ(Symbols().CaseSensitiveSymbols, k.after) << k.line;
        EXPECT_EQ(out.find(Utf8ToCp932("データ指定が誤りです")) != std::string::npos, k.error)
            << k.line << ": " << out;
    }
}

}  // namespace
}  // namespace orv::testing
