#include "engine/console/state_file.h"

#include <gtest/gtest.h>

#include "engine/console/history.h"
#include "engine/console/input_state.h"
#include "engine/host/host_env.h"
#include "engine/keys_test_dir.h"

namespace orv {
namespace {

using StateFile = testing::TempDirSession;

TEST_F(StateFile, EmptyStateSavesToFixedSizeAndCreatesMemo) {
    StateFileLoad();
    EXPECT_TRUE(std::filesystem::exists("Memo.VQ"));
    EXPECT_EQ(MemoUnavailable(), 0);
    StateFileSave();
    EXPECT_EQ(std::filesystem::file_size("ZVQV831Q.DAT"), 1448u);
}

TEST_F(StateFile, RoundTrip) {
    HistoryStore("d 100");
    HistoryStore("dw 200");
    Input().FunctionKeyText[2] = "VER\r";
    Input().FunctionKeyText[9] = "N 10\r";
    Input().StoredDefineTexts = {"A 1", "B 2", "C 3", "D 4", "E 5"};
    StateFileSave();
    const std::string bytes = ReadFile("ZVQV831Q.DAT");
    ASSERT_EQ(bytes.size(), 1406u + 5 + 6 + 8 + 5 * 4 + 27);
    EXPECT_EQ(bytes.substr(bytes.size() - 27), std::string(27, '\0'));

    SessionScope fresh;
    StateFileLoad();
    EXPECT_EQ(HistoryMatches(""), (std::vector<std::string>{"dw 200", "d 100"}));
    EXPECT_EQ(Input().FunctionKeyText[2], "VER\r");
    EXPECT_EQ(Input().FunctionKeyText[9], "N 10\r");
    EXPECT_EQ(Input().FunctionKeyText[0], "");
    EXPECT_EQ(Input().StoredDefineTexts, (std::vector<std::string>{"A 1", "B 2", "C 3", "D 4", "E 5"}));
    // Recall works on the loaded ring.
    HistoryRecallReset();
    std::string out;
    ASSERT_EQ(HistoryRecall("d ", out, 1), 1);
    EXPECT_EQ(out, "d 100");
}

TEST_F(StateFile, DamagedFiles) {
    // A valid file to start from.
    HistoryStore("abc");
    Input().FunctionKeyText[0] = "F1";
    Input().StoredDefineTexts = {"X 1"};
    StateFileSave();
    const std::string good = ReadFile("ZVQV831Q.DAT");

    struct Case {
        const char* what;
        std::string bytes;
        bool deleted;
    };
    std::string badHead = good;
    badHead[0] = '\x00';
    badHead[1] = '\x10';  // head 4096: outside the ring
    std::string badRing = good;
    badRing[6 + 3] = 'x';  // the line's NUL overwritten
    std::string unterminated = good.substr(0, 1406) + "F1";
    const std::vector<Case> cases = {
        {"short file", good.substr(0, 1399), true},
        {"exactly 1400 bytes", good.substr(0, 1400), false},
        {"fixed part only", good.substr(0, 1406), false},
        {"head outside the ring", badHead, false},
        {"ring without whole lines", badRing, false},
        {"text not ended", unterminated, false},
    };
    for (const auto& c : cases) {
        SessionScope fresh;
        HistoryStore("kept?");
        Input().FunctionKeyText[4] = "F5";
        WriteFile("ZVQV831Q.DAT", c.bytes);
        StateFileLoad();
        EXPECT_EQ(std::filesystem::exists("ZVQV831Q.DAT"), !c.deleted) << c.what;
        if (c.deleted) {
            // Nothing was read: the state stays as it was.
            EXPECT_EQ(HistoryNewest(), "kept?") << c.what;
        } else {
            EXPECT_EQ(HistoryNewest(), "") << c.what;
            EXPECT_EQ(Input().History.head, 0) << c.what;
            for (const auto& t : Input().FunctionKeyText) EXPECT_EQ(t, "") << c.what;
        }
    }
}

TEST_F(StateFile, LongDefinesAreKeptWithinTheLoaderLimit) {
    for (int i = 0; i < 32; ++i) Input().StoredDefineTexts.push_back("N" + std::to_string(i) + " " + std::string(200, 'v'));
    StateFileSave();
    EXPECT_LE(std::filesystem::file_size("ZVQV831Q.DAT"), 1406u + 4096u);
    SessionScope fresh;
    StateFileLoad();
    const auto& d = Input().StoredDefineTexts;
    ASSERT_FALSE(d.empty());
    EXPECT_LT(d.size(), 32u);
    EXPECT_EQ(d[0].substr(0, 3), "N0 ");
}

}  // namespace
}  // namespace orv
