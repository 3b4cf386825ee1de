// The string table comes out of the build as cp932 bytes, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "engine/errors.h"
#include "engine/session_state.h"
#include "engine/string_table.h"

namespace orv {
namespace {

TEST(StringTable, QuotedEntriesAreExactCp932) {
    struct Case {
        int entry;
        std::string bytes;
    };
    const Case cases[] = {
        // message 34: "\n コマンド エラー"
        {35, "\x0A\x20\x83\x52\x83\x7D\x83\x93\x83\x68\x20\x83\x47\x83\x89\x81\x5B"},
        // "ORVANTEを終了してもよいですか？"
        {803, "ORVANTE\x82\xF0\x8F\x49\x97\xB9\x82\xB5\x82\xC4\x82\xE0\x82\xE6\x82\xA2\x82\xC5\x82\xB7\x82\xA9\x81\x48"},
        // status text 0: "警告 ***  CPU STOP  ***"
        {721, "\x8C\x78\x8D\x90 ***  CPU STOP  ***"},
        // half-width katakana: "ﾀｰｹﾞｯﾄCPUは実行中です"
        {726, "\xC0\xB0\xB9\xDE\xAF\xC4" "CPU\x82\xCD\x8E\xC0\x8D\x73\x92\x86\x82\xC5\x82\xB7"},
        // full-width Latin: "\n Ｖｅｒｉｆｙエラー"
        {9, "\x0A\x20\x82\x75\x82\x85\x82\x92\x82\x89\x82\x86\x82\x99\x83\x47\x83\x89\x81\x5B"},
        // blanks at both ends survive: "   ターゲット実行中   "
        {90, "   \x83\x5E\x81\x5B\x83\x51\x83\x62\x83\x67\x8E\xC0\x8D\x73\x92\x86   "},
        // a tab inside a menu text: "ｱｾﾝﾌﾞﾗ(&A)\tF3"
        {1001, "\xB1\xBE\xDD\xCC\xDE\xD7(&A)\tF3"},
        // full-width brackets: "\n ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません（最大15ポイント）"
        {15, "\x0A\x20\xCC\xDE\xDA\xB0\xB8\xCE\xDF\xB2\xDD\xC4\x82\xAA\x90\xDD\x92\xE8\x82\xC5\x82\xAB\x82\xDC"
             "\x82\xB9\x82\xF1\x81\x69\x8D\xC5\x91\xE5" "15\x83\x7C\x83\x43\x83\x93\x83\x67\x81\x6A"},
        {963, "\x83\x52\x81\x5B\x83\x68-1"},
        {600, "Watch Window"},
        {729, "win3_syscmd Error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(StringTableEntry(c.entry)), c.bytes) << "entry " << c.entry;
    }
}

TEST(StringTable, MessageNIsEntryNPlusOneAndUnknownEntriesAreEmpty) {
    SessionScope session;
    EXPECT_EQ(MessageString(34), std::string(StringTableEntry(35)));
    EXPECT_EQ(LoadMessageText(114), std::string(StringTableEntry(115)));
    EXPECT_EQ(MessageText(), std::string(StringTableEntry(115)));
    EXPECT_FALSE(HasStringTableEntry(59999));
    EXPECT_TRUE(StringTableEntry(59999).empty());
    EXPECT_TRUE(StringTableEntry(-1).empty());
    // Every status text of class 1 exists.
    for (int n = 0; n <= 14; ++n) EXPECT_TRUE(HasStringTableEntry(721 + n)) << n;
}

}  // namespace
}  // namespace orv
