#include "engine/console/state_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/console/history.h"
#include "engine/console/input_state.h"
#include "engine/errors.h"
#include "engine/host/host_env.h"
#include "engine/host/host_files.h"
#include "engine/keys_test_dir.h"

namespace orv {
namespace {

using StateFile = testing::TempDirSession;

// The memo file is made when there is a memo to keep, not by every start in
// every folder; the memo pad may use it when the folder would take it.
TEST_F(StateFile, EmptyStateSavesToFixedSizeAndLeavesTheMemoUnmade) {
    StateFileLoad();
    EXPECT_FALSE(std::filesystem::exists("Memo.VQ"));
    EXPECT_EQ(MemoUnavailable(), 0);
    StateFileSave();
    EXPECT_EQ(std::filesystem::file_size("ZVQV831Q.DAT"), 1448u);
    EXPECT_FALSE(std::filesystem::exists("Memo.VQ"));

    // A folder of the memo's name: there is no memo file to use.
    SessionScope fresh;
    std::filesystem::create_directory("Memo.VQ");
    StateFileLoad();
    EXPECT_EQ(MemoUnavailable(), 1);
}

// A state file that cannot be created or replaced (a folder of its name, a
// file that nobody may write) is said with the file message, and a host
// that shows no console learns of it.
TEST_F(StateFile, AStateFileThatCannotBeWrittenIsSaid) {
    for (const bool folder : {true, false}) {
        SessionScope fresh;
        std::filesystem::remove_all("ZVQV831Q.DAT");
        if (folder) {
            std::filesystem::create_directory("ZVQV831Q.DAT");
        } else {
            WriteFile("ZVQV831Q.DAT", "old");
            ::chmod("ZVQV831Q.DAT", 0444);
        }
        HistoryStore("d 100");
        StateFileSave();
        EXPECT_EQ(PendingMessageNumber(), msg::kCannotCreateFile) << folder;
        EXPECT_TRUE(Input().StateSaveFailed) << folder;
        if (!folder) {
            EXPECT_EQ(ReadFile("ZVQV831Q.DAT"), "old");
        }
    }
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

// The save's work files in the current folder (".ZVQV831Q.DAT.*").
int TemporaryFiles() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("."))
        n += e.path().filename().string().rfind(".ZVQV831Q.DAT.", 0) == 0 ? 1 : 0;
    return n;
}

// A save that cannot finish, in a child process under a small file-size
// limit: the disk fills (the limit's signal ignored, so the write fails) or
// the program dies in the middle of the write (the signal left to kill it).
// Either way the previous file stays whole and the next start gets its
// history, function keys and #define entries back.
TEST_F(StateFile, SaveCutShortKeepsThePreviousFile) {
    HistoryStore("d 100");
    Input().FunctionKeyText[0] = "VER\r";
    Input().StoredDefineTexts = {"A 1", "B 2", "C 3", "D 4"};
    StateFileSave();
    const std::string previous = ReadFile("ZVQV831Q.DAT");

    struct Case {
        const char* what;
        bool killed;
    };
    for (const Case& c : {Case{"disk full", false}, Case{"killed mid-save", true}}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // What this session has to save is longer than the limit allows.
            HistoryStore("dw 200");
            Input().StoredDefineTexts.assign(32, "LONG " + std::string(100, 'v'));
            if (c.killed) signal(SIGXFSZ, SIG_DFL);
            else KeepRunningPastFileSizeLimit();
            const rlimit limit{2048, 2048};
            setrlimit(RLIMIT_FSIZE, &limit);
            StateFileSave();
            _exit(PendingMessageNumber() == msg::kDiskFull ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.killed) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << c.what;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << ": the disk-full message";
            EXPECT_EQ(TemporaryFiles(), 0) << c.what << ": the work file is removed";
        }
        EXPECT_TRUE(ReadFile("ZVQV831Q.DAT") == previous) << c.what << ": the previous file is whole";

        SessionScope next;
        StateFileLoad();
        EXPECT_EQ(HistoryMatches(""), std::vector<std::string>{"d 100"}) << c.what;
        EXPECT_EQ(Input().FunctionKeyText[0], "VER\r") << c.what;
        EXPECT_EQ(Input().StoredDefineTexts, (std::vector<std::string>{"A 1", "B 2", "C 3", "D 4"})) << c.what;
    }

    // After a killed save the next one goes through and takes away the
    // work file it left.
    EXPECT_EQ(TemporaryFiles(), 1) << "the killed save's";
    HistoryStore("dd 300");
    StateFileSave();
    EXPECT_EQ(PendingMessage(), 0);
    EXPECT_EQ(TemporaryFiles(), 0);
    SessionScope next;
    StateFileLoad();
    EXPECT_EQ(HistoryNewest(), "dd 300");
}

}  // namespace
}  // namespace orv
