// The string table comes out of the build as cp932 bytes, byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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
        // the exit question names the product: "ＯＲＶＡＮＴＥを終了します"
        {1023, "\x82\x6E\x82\x71\x82\x75\x82\x60\x82\x6D\x82\x73\x82\x64\x82\xF0\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7"},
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

// The generated names count in their own numberings: message, status text
// and entry number all reach the entry the name was written on.
TEST(StringTable, NamesReachTheirEntries) {
    SessionScope session;
    EXPECT_EQ(msg::kCommandError, 34);
    EXPECT_EQ(MessageString(msg::kCommandError), std::string(StringTableEntry(35)));
    EXPECT_EQ(msg::kTargetHung, 799);
    EXPECT_EQ(status::kCpuStop, 0);
    EXPECT_EQ(status::kSyscallHookSet, 14);
    EXPECT_EQ(status::kFirstEntry + status::kTargetRunning, 726);
    EXPECT_EQ(str::kQuitQuestion, 803);
    EXPECT_EQ(str::kKeyHintsTextWindows, 711);
    EXPECT_EQ(str::kCaptionCode1, 963);
}

// The generator itself: what a table line may name, and what stops the build.
TEST(StringTable, GeneratorNamesAndRefusals) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("orv_strtab_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto run = [&](const std::string& table, std::string* header) {
        std::ofstream(dir / "strings.txt", std::ios::binary) << table;
        const std::string command = std::string(ORV_BUILD_DIR) + "/bin/orv_strtab " + (dir / "strings.txt").string() +
                                    " " + (dir / "out.cpp").string() + " " + (dir / "names.h").string() +
                                    " 2>/dev/null";
        const int status = std::system(command.c_str());
        if (header) {
            std::ostringstream text;
            text << std::ifstream(dir / "names.h").rdbuf();
            *header = text.str();
        }
        return status == 0;
    };
    std::string header;
    ASSERT_TRUE(run("# comment\n5\tmsg:Five\tfive\n721\tstatus:First\tx\n722\t-\ty\n900\tstr:Filter\tz\n", &header));
    EXPECT_NE(header.find("inline constexpr int kFive = 4;"), std::string::npos) << header;
    EXPECT_NE(header.find("inline constexpr int kFirst = 0;"), std::string::npos) << header;
    EXPECT_NE(header.find("inline constexpr int kFilter = 900;"), std::string::npos) << header;
    EXPECT_EQ(header.find("722"), std::string::npos) << header;

    const char* refused[] = {
        "5\tfive\n",                               // no name column
        "5\tmessage:Five\tfive\n",                // no such numbering
        "5\tmsg:five\tfive\n",                    // not a capital
        "5\tmsg:Five\ta\n6\tmsg:Five\tb\n",    // a name twice
        "700\tstatus:Early\tx\n",                 // before the status texts
        "0\tmsg:Zero\tx\n",                       // before message 0
    };
    for (const char* table : refused) EXPECT_FALSE(run(table, nullptr)) << table;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orv
