// ? and VAL over the gcc-built program loaded into the simulated target:
// typed values with their type names, assignment, the side-effect refusal,
// the name listing with its order and paging, and scopes after ','.
#include <gtest/gtest.h>

#include <string>

#include "engine/errors.h"
#include "engine/host/gui_request.h"
#include "engine/interp/interp_state.h"
#include "program/load_test_support.h"
#include "program/symbols/symbol_lookup.h"
#include "program/values/print_commands.h"
#include "program/wildcard.h"

namespace orv {
namespace {

using namespace testing_support;

// Both helpers hand Run the same 0xB9, so ? and VAL differ in the command word and in the last
// argument, which equals the word's length: 1 and 3.
class PrintCommandTest : public GccProgramTest {
protected:
    std::string Print(const std::string& text) { return Run("? " + text, 0xB9, 1); }
    std::string Val(const std::string& text) { return Run("VAL " + text, 0xB9, 3); }
};

TEST_F(PrintCommandTest, PrintsTypedValues) {
    const struct {
        const char* text;
        const char* shown;
    } rows[] = {
        {"g_int", "\n(int ) 123456 (0x1E240)"},
        {"g_char", "\n(char ) 'A'     65 (0x41)"},
        {"g_short", "\n(short ) -1234 (0xFB2E)"},
        {"g_colour", "\n(enum colour ) BLUE (6)"},
        {"g_array[1]", "\n(int ) 2 (0x2)"},
        {"g_text", "\n(char [8]) @"},
        {"g_message", "\n(char *) *"},
        {"g_record.hue", "\n(enum colour ) GREEN (5)"},
        {"g_record.bits.i_sign", "\n(int ) -3 (0xFFFFFFFD)"},
    };
    // Numbers inside a composite follow the radix, so the decimal members of g_record expected
    // below need 10.
    S().interp.Radix = 10;
    // rfind from position 0 can match at the start alone, which makes this a prefix test. Rows
    // that stop at @ or * leave the address after it open.
    for (const auto& r : rows) EXPECT_EQ(Print(r.text).rfind(r.shown, 0), 0u) << r.text << ": " << Print(r.text);
    EXPECT_NE(Print("g_message").find(" \"hello\""), std::string::npos);
    // The array shows all eight of its bytes, seven letters and the terminator as \0, while the
    // string behind g_message ends before its terminator.
    EXPECT_NE(Print("g_text").find(" \"fixture\\0\""), std::string::npos);
    const std::string record = Print("g_record");
    EXPECT_EQ(record.rfind("\n(struct record ) @", 0), 0u) << record;
    // Members take the compact form: hue is GREEN here, without the (5) it has when printed alone.
    EXPECT_NE(record.find(" {tag=114,count=7,value=-99,bits={c_low=5,c_high=17,s_low=9,s_mid=300,i_sign=-3,"
                          "i_wide=703710},bytes=\"\\x01\\x02\\x03\\x04\\x05\\x06\",next=*00000000,hue=GREEN}"),
              std::string::npos)
        << record;
}

TEST_F(PrintCommandTest, ValAssignsAndQuestionMarkRefuses) {
    EXPECT_EQ(Val("g_array[1]=7"), "\n(int ) 7 (0x7)");
    EXPECT_EQ(Print("g_array[1]"), "\n(int ) 7 (0x7)");
    const std::string refused = Print("g_array[1]=3");
    EXPECT_NE(refused.find(MessageString(73)), std::string::npos) << refused;
    // Reading back the 7 that VAL stored proves that the refused assignment wrote nothing before
    // its message came out.
    EXPECT_EQ(Print("g_array[1]"), "\n(int ) 7 (0x7)");
}

TEST_F(PrintCommandTest, ListsMatchingNamesOrReportsNone) {
    const std::string listing = Print("g_ch*");
    // Comparing the whole text also proves that g_char is the one name the pattern finds. A
    // listing puts the name between the type and the value.
    EXPECT_EQ(listing, "\n(char )g_char = 'A'     65 (0x41)");
    const std::string many = Print("g_*");
    const size_t a = many.find("g_char = ");
    const size_t b = many.find("g_record_ptr = ");
    EXPECT_NE(a, std::string::npos) << many;
    EXPECT_NE(b, std::string::npos) << many;
    EXPECT_NE(many.find("(long long )g_llong = 1234605616436508552 (0x1122334455667788)"), std::string::npos) << many;
    const std::string none = Print("nothere");
    EXPECT_NE(none.find(MessageString(74)), std::string::npos) << none;
    const std::string badScope = Print("g_int,(");
    EXPECT_NE(badScope.find(MessageString(0)), std::string::npos) << badScope;
}

TEST_F(PrintCommandTest, ScopeAfterCommaResolvesLocals) {
    // total is a local of sum_array only, which is not on the stack: its
    // frame is not known, so nothing is read.
    EXPECT_EQ(Print("total,sum_array"), MessageString(msg::kNoFrameForLocal));
    // Without the scope the name is not found at all, so the message differs from the one for a
    // local that is found but has no frame.
    EXPECT_NE(Print("total").find(MessageString(74)), std::string::npos);
}

TEST_F(PrintCommandTest, InspectAsksForAWindowWithTheValueLine) {
    // The host keeps the requests it has served, so earlier ones must go before the search below.
    host_.clearRequests();
    Run("INS g_array[2]", 0xBA, 3);
    std::string line;
    for (const auto& r : host_.requests())
        if (r.code == GuiReqInspect) line = InspectRequest::From(r.args).valueLine ? "seen" : "";
    EXPECT_EQ(line, "seen");
    const std::string refused = Run("INS 1+2", 0xBA, 3);
    EXPECT_NE(refused.find(MessageString(1)), std::string::npos) << refused;
}

TEST_F(PrintCommandTest, ListingPausesEachScreenfulAndEscStopsIt) {
    S().interp.ConsoleToWindow = 0;
    S().screen.RegionSlots[0].FirstRow = 0;
    S().screen.RegionSlots[0].EndRow = 5;
    // The key is queued before the run because the pause inside the listing takes it. Rows 0 to 5
    // give pages of four lines, and the empty key queue at the end proves that the pause consumed
    // Esc.
    host_.queueChar(27);
    Run("? g_*", 0xB9, 1);
    // Four lines a page; Esc at the first pause ends the listing there.
    EXPECT_EQ(Symbols().PageLineCount, 4);
    EXPECT_TRUE(Symbols().PageStopLatched);
    EXPECT_EQ(host_.pendingKeys(), 0u);
}

TEST(WildcardPatterns, Table) {
    SessionScope session;
    // The result tells how a name matched: 1 letter for letter, 2 through a wildcard, 0 not at
    // all.
    const struct {
        const char* pattern;
        const char* name;
        int result;
    } rows[] = {
        {"abc", "abc", 1}, {"a?c", "abc", 2}, {"a*", "abc", 2}, {"*c", "abc", 2},
        {"a*d", "abc", 0}, {"abc", "abcd", 0}, {"i*", "index", 2},
    };
    for (const auto& r : rows) EXPECT_EQ(WildcardMatch(r.pattern, r.name), r.result) << r.pattern << " " << r.name;
}

}  // namespace
}  // namespace orv
