// Scripts through a pipe on the demo project, as the README sets it up
// (its init.mcr loads the firmware and turns the host service hook on):
// no piped line is lost or changed, every run and loop can be stopped from
// the script, and the end of the input always ends the session.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>

#include "tests/console/script_session.h"

namespace {

using orv::testing::ScriptSession;
namespace fs = std::filesystem;

// Listings longer than the command window do not stop for a key in a pipe,
// so the lines after them arrive whole.
TEST_F(ScriptSession, ListingsDoNotEatTheNextLine) {
    std::string macros;
    for (int i = 0; i < 11; ++i) macros += "{M" + std::to_string(i) + "\nN 10\n}\n";
    const std::string out = Run(macros + "MLIST\nVER\nX\nBP 2000,3\nBL\nD 0,3FF\nEXIT\n");
    EXPECT_EQ(status_, 0) << out;
    EXPECT_NE(out.find(">VER\n"), std::string::npos) << out;
    EXPECT_NE(out.find(">BP 2000,3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("000003F0"), std::string::npos) << "the whole dump:\n" << out;
    EXPECT_NE(out.find("00020104 history"), std::string::npos) << out;
    EXPECT_EQ(out.find(">ER"), std::string::npos) << out;
    EXPECT_EQ(out.find(">P 2000"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(fs::path(dir_) / "ZVQV831Q.DAT")) << "EXIT ran";
}

// An Esc byte in the input stops what runs as the key does: a listing, a
// run that waits, a background run (whose stop is reported), a loop.
TEST_F(ScriptSession, AnEscByteStopsWhatRuns) {
    const std::string out =
        Run("D 0,3FFFFF\n\x1b\nG ,/W\n\x1b\nPRINTF 'after-wait\\n'\nG\n\x1b\nPRINTF 'after-go\\n'\n"
            "WHILE{ 1\nN 10\n}\n\x1b\nPRINTF 'after-loop\\n'\nEXIT\n",
            "-XG --run-wait=3600");
    EXPECT_EQ(status_, 0) << out;
    EXPECT_EQ(out.find("003FFFF0"), std::string::npos) << "the dump was stopped";
    const size_t wait = out.find("after-wait");
    const size_t go = out.find("after-go");
    ASSERT_NE(wait, std::string::npos) << out;
    ASSERT_NE(go, std::string::npos) << out;
    EXPECT_NE(out.find("after-loop"), std::string::npos) << out;
    // The background run's stop is reported before the line that follows.
    // The stop's register listing always comes; the code rows only when they
    // changed, and both Esc stops may land on the same instruction.
    const size_t goLine = out.find(">G\n", wait);
    ASSERT_NE(goLine, std::string::npos) << out;
    EXPECT_NE(out.substr(goLine, go - goLine).find("    PC:"), std::string::npos)
        << "the stop is reported:\n" << out.substr(goLine, go - goLine);
}

// The run wait holds every kind of run: a run that waits, a run with the
// system-call hook set, and the port commands that repeat until a key.
TEST_F(ScriptSession, TheRunWaitHoldsEveryKindOfRun) {
    struct Case {
        const char* line;
    } const cases[] = {{"G"}, {"G ,/W"}, {"PI 0F10,/C"}, {"PO 0F00,41,/C,10"}};
    for (const Case& c : cases) {
        const std::string out = Run(std::string(c.line) + "\nPRINTF 'after\\n'\nEXIT\n");
        EXPECT_EQ(status_, 0) << c.line << "\n" << out;
        EXPECT_NE(out.find("\nafter"), std::string::npos) << c.line << "\n" << out;
        EXPECT_TRUE(fs::exists(fs::path(dir_) / "ZVQV831Q.DAT")) << c.line;
        fs::remove(fs::path(dir_) / "ZVQV831Q.DAT");
    }
}

// Whatever runs when the input ends is stopped, and the program ends as
// EXIT ends it, state saved.
TEST_F(ScriptSession, TheEndOfInputEndsTheSession) {
    Write("self.txt", "PRINTF 'again\\n'\n<self.txt\n");
    const char* const endings[] = {"G ,/W\n", "G\n", "WHILE{ 1\nN 10\n}\n", "WAIT 30000\n",
                                   "PI 0F10,/C\n", "<self.txt\n", "< /dev/zero\n"};
    for (const char* ending : endings) {
        const std::string out = Run(std::string("PRINTF 'start\\n'\n") + ending, "-XG --run-wait=3600");
        EXPECT_EQ(status_, 0) << ending << out;
        EXPECT_TRUE(fs::exists(fs::path(dir_) / "ZVQV831Q.DAT")) << ending;
        fs::remove(fs::path(dir_) / "ZVQV831Q.DAT");
    }
}

// "quit", as users of other debuggers type it, is the built-in macro Q and
// so EXIT: each ends the session at its line, state saved, and the lines
// after it do not run.
TEST_F(ScriptSession, QuitAndQAreExit) {
    for (const char* ending : {"EXIT", "Q", "quit", "QUIT"}) {
        const std::string out = Run(std::string(ending) + "\nPRINTF 'not-run\\n'\n");
        EXPECT_EQ(status_, 0) << ending << "\n" << out;
        EXPECT_EQ(out.find("not-run"), std::string::npos) << ending << "\n" << out;
        EXPECT_EQ(out.find("コマンド エラー"), std::string::npos) << ending << "\n" << out;
        EXPECT_TRUE(fs::exists(fs::path(dir_) / "ZVQV831Q.DAT")) << ending;
        fs::remove(fs::path(dir_) / "ZVQV831Q.DAT");
    }
}

// WAIT without a number waits for the next piped line, not 65,535 steps.
TEST_F(ScriptSession, WaitWithoutANumberWaitsForTheNextLine) {
    const std::string out = Run("WAIT\nPRINTF 'next\\n'\nEXIT\n", "-XG --run-wait=3600");
    EXPECT_EQ(status_, 0) << out;
    EXPECT_NE(out.find("\nnext"), std::string::npos) << out;
}

// A line the editor cannot take whole is refused and not run; a line the
// editor cannot complete ("!text" with no such line) is reported and
// dropped; the next line is typed fresh either way.
TEST_F(ScriptSession, LinesTheEditorCannotTakeAreRefused) {
    const std::string tail(260, 'x');
    Write("long.txt", "PRINTF '" + tail + "'\nPRINTF 'file-after\\n'\n");
    const std::string out = Run("PRINTF '" + tail + "'\n!NOSUCH\nPRINTF 'fresh\\n'\n<long.txt\nEXIT\n");
    EXPECT_EQ(status_, 0) << out;
    EXPECT_EQ(out.find(tail.substr(0, 200)), std::string::npos) << out;
    EXPECT_GE(Count(out, "行が長過ぎます"), 2u) << out;
    EXPECT_NE(out.find("!NOSUCH"), std::string::npos) << out;
    EXPECT_NE(out.find("\nfresh"), std::string::npos) << out;
    EXPECT_EQ(out.find("コマンド エラー"), std::string::npos) << out;
    EXPECT_EQ(out.find("file-after"), std::string::npos) << "the file was closed at its long line";
    EXPECT_TRUE(fs::exists(fs::path(dir_) / "ZVQV831Q.DAT")) << "EXIT ran";
}

// The pipe shows what the command window shows, in its order: the echo of
// macro, loop and breakpoint-command lines, and a status text or help
// answer after the command that caused it.
TEST_F(ScriptSession, EchoLinesAndAnswersInTheirOrder) {
    const std::string out = Run(
        "{SHOW\nPRINTF 'in-macro\\n'\n}\nSHOW\nFOR{ i=0,i<2,i=i+1\nPRINTF 'in-loop\\n'\n}\n"
        "{AT\n? level\nG\n}\nBP record,1,AT\nBP .demo.c:34,2\nG\nHELP\nEXIT\n");
    EXPECT_EQ(status_, 0) << out;
    EXPECT_NE(out.find(">PRINTF 'in-macro\\n'"), std::string::npos) << out;
    EXPECT_EQ(Count(out, ">PRINTF 'in-loop\\n'"), 2u) << out;
    EXPECT_NE(out.find(">? level"), std::string::npos) << out;
    EXPECT_EQ(out.find("シンボルを登録しました"), std::string::npos) << "FOR{'s own lines are loop lines";
    const size_t help = out.find(">HELP");
    ASSERT_NE(help, std::string::npos) << out;
    EXPECT_NE(out.find("\nコマンド\n", help), std::string::npos) << out;
}

// A key playback file paced by *TM_MAX plays to its end.
TEST_F(ScriptSession, PacedKeyPlaybackRunsToItsEnd) {
    Write("keys.txt", "*TM_MAX 10\r\nPRINTF 'played-1\\n'\r\n*TM_KEY 4\r\nPRINTF 'played-2\\n'\r\n");
    const std::string out = Run("", "-XG -KEYkeys.txt");
    EXPECT_EQ(status_, 0) << out;
    EXPECT_NE(out.find("\nplayed-1"), std::string::npos) << out;
    EXPECT_NE(out.find("\nplayed-2"), std::string::npos) << out;
}

// Nobody is left to watch a paced playback once the input has ended: it
// plays on without its pauses (*TM_MAX 32767 would wait half an hour a
// line). A pace the counter cannot hold is refused with the data message.
TEST_F(ScriptSession, PacedPlaybackEndsWithItsInput) {
    Write("keys.txt", "*TM_MAX 32768\r\n*TM_KEY -1\r\n*TM_MAX 32767\r\nPRINTF 'played-1\\n'\r\n"
                      "PRINTF 'played-2\\n'\r\n");
    const std::string out = Run("", "-XG -KEYkeys.txt");
    EXPECT_EQ(status_, 0) << out;
    EXPECT_NE(out.find("\nplayed-2"), std::string::npos) << out;
    EXPECT_EQ(Count(out, "データ指定が誤りです"), 2u) << out;
}

// A piped line waiting behind a paced playback ends its pauses (*TM_MAX
// 32767 would hold the line half an hour a playback line): the playback
// plays on, then the line is typed. The line waits both in input that has
// ended behind it and in a pipe that stays open.
TEST_F(ScriptSession, PacedPlaybackGivesWayToAWaitingLine) {
    Write("keys.txt", "*TM_MAX 32767\r\nPRINTF 'played-1\\n'\r\n*TM_KEY 32767\r\nPRINTF 'played-2\\n'\r\n");
    Write("typed.txt", "PRINTF 'typed\\n'\nEXIT\n");
    for (const bool pipeStaysOpen : {false, true}) {
        // The open pipe: its writer keeps it open until the program has ended.
        const std::string program = "timeout 40 '" + orv::testing::kProgram + "' -XG -KEYkeys.txt";
        const std::string cmd =
            "cd '" + dir_ + "' && rm -f ended && " +
            (pipeStaysOpen ? "{ cat typed.txt; while [ ! -e ended ]; do sleep 0.2; done; } | { " + program +
                                 " > output.txt 2>&1; rc=$?; touch ended; exit $rc; }"
                           : program + " < typed.txt > output.txt 2>&1");
        const int status = std::system(cmd.c_str());
        const std::string out = Read("output.txt");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << pipeStaysOpen << "\n" << out;
        const size_t played = out.find("\nplayed-2");
        EXPECT_NE(played, std::string::npos) << out;
        EXPECT_NE(out.find("\ntyped", played == std::string::npos ? 0 : played), std::string::npos) << out;
    }
}

// A refused line of the key playback file is reported on a line of its
// own: the line typed after it starts after a new prompt.
TEST_F(ScriptSession, ARefusedPlaybackLineEndsItsMessageLine) {
    Write("keys.txt", "*TM_MAX 99999\r\nPRINTF '<&d>\\n',5\r\n");
    const std::string out = Run("", "-XG -KEYkeys.txt");
    EXPECT_EQ(status_, 0) << out;
    EXPECT_NE(out.find("データ指定が誤りです\n>PRINTF '<&d>\\n',5\n<5>"), std::string::npos) << out;
}

// "quit" runs the built-in macro Q, which is EXIT: what runs echoes as
// EXIT alone, not with the rest of the word behind it.
TEST_F(ScriptSession, QuitEchoesTheExitItRuns) {
    const std::string out = Run("quit\n");
    EXPECT_EQ(status_, 0) << out;
    EXPECT_NE(out.find(">quit\n>EXIT\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("uit\n", out.find(">quit\n") + 6), std::string::npos) << out;
}

// A width taken from an argument is bounded like a written one: the line
// ends at once instead of printing two thousand million blanks.
TEST_F(ScriptSession, PrintfWidthFromAnArgumentIsBounded) {
    const std::string out = Run("PRINTF '<&*d>',7FFFFFFF,1\nPRINTF 'done\\n'\nEXIT\n");
    EXPECT_EQ(status_, 0);
    EXPECT_NE(out.find("\ndone"), std::string::npos);
    EXPECT_LT(out.size(), 2'000'000u);
}

// HELP prints the help page of the topic, the pages the window program
// opens, as text: piped, whole and without a pause, and the next line runs.
// HELP alone gives the command summary, HELP BP the page of BP.
TEST_F(ScriptSession, HelpPrintsThePageAsText) {
    const std::string out = Run("HELP\nHELP BP\nN 10\nPRINTF '<&d>',7\nEXIT\n");
    EXPECT_EQ(status_, 0) << out;
    EXPECT_EQ(out.find("Help topic"), std::string::npos) << out;
    EXPECT_EQ(out.find('<' + std::string("h2")), std::string::npos) << out;
    EXPECT_EQ(Count(out, "\nコマンド\n"), 1u) << out;
    EXPECT_EQ(Count(out, "プログラムのロード"), 1u) << out;
    EXPECT_NE(out.find("HELP コマンド でそのコマンドのヘルプを開きます。"), std::string::npos) << out;
    const size_t bp = out.find(">HELP BP\nBP: set or list breakpoints");
    ASSERT_NE(bp, std::string::npos) << out;
    EXPECT_NE(out.find("\n  BP address[,pass[,command]]\n", bp), std::string::npos) << out;
    EXPECT_NE(out.find("<7>"), std::string::npos) << out;
}

}  // namespace
