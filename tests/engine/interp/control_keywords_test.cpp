// Command lines run through a started engine: the rebuilt command text,
// control keywords, redirection and aborts.
#include "engine/host/host_files.h"
#include "engine/host/host_text.h"
#include "engine/interp/command_line.h"
#include "program/loader_state.h"
#include "program/symbols/user_symbols.h"
#include "tests/engine/interp_test_support.h"

namespace orv::testing {
namespace {

class CommandLines : public EngineSession {
protected:
    // What a line printed: the echo of the typed line and the next prompt
    // taken off (the prompt starts a fresh line when the output did not end
    // with one).
    std::string Out(const std::string& line) {
        std::string r = Type(line);
        if (r.compare(0, line.size(), line) == 0) r.erase(0, line.size());
        if (!r.empty() && r.back() == '>') r.pop_back();
        return r;
    }
};

TEST_F(CommandLines, BuiltinCommandGetsTheRejoinedLine) {
    Type("D 1000 , 2000");
    EXPECT_STREQ(Interp().CommandBuffer.data(), "D 1000,2000");
    EXPECT_EQ(CmdLine().InputLine, "D 1000,2000");
}

TEST_F(CommandLines, FormatErrorsAbortWithMessageTwo) {
    const std::string msg2 = Utf8ToCp932("コマンドのフォーマットが不正です");
    for (const char* line : {"D 1000,", "D [1", "D 1,[2]x"}) {
        EXPECT_NE(Type(line).find(msg2), std::string::npos) << line;
    }
    // A lone ',' is not split and reaches the keyword lookup.
    EXPECT_NE(Type(",").find(Utf8ToCp932("コマンド エラー")), std::string::npos);
}

TEST_F(CommandLines, PrintfFormatsWithTheTargetEscape) {
    EXPECT_EQ(Out("N 10"), "\n");
    EXPECT_EQ(Out("PRINTF 'x=&d\\n',3"), "\nx=3\n");
    EXPECT_EQ(Out("PF '&s|&-4d|&c\\101\\t!',0,12,66"), "\n|12  |BA\t!\n");
    EXPECT_EQ(Out("PRINTF '100%'"), "\n100%\n");
    // An empty format is a failing control keyword.
    EXPECT_NE(Type("PRINTF").find(Utf8ToCp932("コマンド エラー")), std::string::npos);
}

TEST_F(CommandLines, OutputSwitchesAndEcho) {
    Type("NLIST");
    EXPECT_EQ(Out("PRINTF 'hidden'"), "");
    Type("LIST");
    EXPECT_EQ(Out("PRINTF 'shown'"), "\nshown\n");
    Type("SALL");
    EXPECT_EQ(Interp().MacroEcho, 0);
    EXPECT_EQ(Out("PRINTF 'quiet'"), "quiet\n");
    Type("LALL");
    EXPECT_EQ(Interp().MacroEcho, 1);
    EXPECT_EQ(Out("* a comment, with a comma"), "\n");
}

TEST_F(CommandLines, WaitSleepsInStepsUntilAKey) {
    // A busy engine yields time slices; the host gives it time until it
    // waits for a key again.
    auto runToPrompt = [&] {
        for (int i = 0; i < 100000 && Runtime().InterpreterWait != kWaitInput; ++i) host_.ProcessInput();
    };
    const uint32_t slept = host_.services().sleptMs;
    for (unsigned char c : std::string("WAIT 5\r")) host_.SendChar(c);
    runToPrompt();
    EXPECT_EQ(host_.services().sleptMs - slept, 500u);
    Type("WAIT 0");
    runToPrompt();
    Type("WAIT x");
    runToPrompt();
    EXPECT_EQ(host_.services().sleptMs - slept, 500u);
    // Without a number it waits until a key comes.
    for (unsigned char c : std::string("WAIT\r")) host_.SendChar(c);
    EXPECT_EQ(Runtime().InterpreterWait, kWaitBusy);
    host_.SendChar('k');
    EXPECT_EQ(Runtime().InterpreterWait, kWaitInput);
    EXPECT_LT(host_.services().sleptMs - slept, 10000u);
}

TEST_F(CommandLines, LocateHomeAndCls) {
    const ScreenState& s = Screen();
    const int first = s.RegionFirstRow;
    Type("LOCATE 7,2");
    // The prompt follows on a fresh line; LOCATE itself moved the cursor.
    Type("CLS");
    for (int row = first; row < s.RegionEndRow - 1; ++row) EXPECT_EQ(RowText(row), "") << row;
    Type("HOME");
    Type("PRINTF 'top'");
    bool found = false;
    for (int row = first; row < s.RegionEndRow; ++row) found |= RowText(row).find("top") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(CommandLines, AbortClosesTheLogAndInputFiles) {
    Type(">run.log");
    Type("PRINTF 'logged'");
    ASSERT_NE(CmdLine().LogFile, 0);
    Type("<missing.txt");
    EXPECT_EQ(CmdLine().LogFile, 0);
    const std::string log = ReadFile("run.log");
    EXPECT_NE(log.find("logged"), std::string::npos);
    EXPECT_EQ(log.back(), '\x1A');
    EXPECT_NE(RingText().find(Utf8ToCp932("指定ファイルがありません")), std::string::npos);
}

// A log that another session still writes is refused with "cannot create"
// and left as it is, whether that session holds it through its > or its >>
// and whether this one asks with > or >>. (Two opens in one process lock
// each other out exactly as two processes do.)
TEST_F(CommandLines, LogHeldByAnotherSessionIsLeftWhole) {
    const std::string theirs = "their session's log\r\n";
    struct Case {
        const char* held;
        const char* typed;
    };
    const Case cases[] = {{">", ">"}, {">", ">>"}, {">>", ">"}, {">>", ">>"}};
    for (const Case& c : cases) {
        WriteFile("held.log", theirs);
        const bool created = std::string(c.held) == ">";
        const int holder = created ? FileCreate("held.log") : FileOpen("held.log", kFileModeReadWrite);
        ASSERT_GE(holder, 0);
        if (created) FileWrite(holder, theirs.data(), static_cast<int>(theirs.size()));

        const std::string out = Type(std::string(c.typed) + "held.log");
        const std::string what = std::string("held through ") + c.held + ", typed " + c.typed;
        EXPECT_NE(out.find(Utf8ToCp932("ファイルがクリエートできません")), std::string::npos) << what << out;
        EXPECT_EQ(CmdLine().LogFile, 0) << what;
        EXPECT_EQ(ReadFile("held.log"), theirs) << what;
        FileClose(holder);
    }
    // Once the other session let it go the log is this one's.
    Type(">held.log");
    EXPECT_NE(CmdLine().LogFile, 0);
    Type(">");
    const std::string ours = ReadFile("held.log");
    EXPECT_EQ(ours.find("their"), std::string::npos) << ours;
    EXPECT_EQ(ours.back(), '\x1A');
}

// A log file with a relative name goes to the path directory that a load
// set (the program's folder), not to the current one.
TEST_F(CommandLines, LogFileNamesFollowThePathDirectory) {
    std::filesystem::create_directory("prog");
    Loader().PathDirectory = (std::filesystem::current_path() / "prog").string();
    Type(">session.log");
    Type(">");
    EXPECT_TRUE(std::filesystem::exists("prog/session.log"));
    EXPECT_FALSE(std::filesystem::exists("session.log"));
}

TEST_F(CommandLines, UnknownWordsReportTheCommandError) {
    EXPECT_NE(Type("9X 1").find(Utf8ToCp932("コマンド エラー")), std::string::npos);
    EXPECT_EQ(CmdLine().LastCommandError, 1);
    Type("VER");
    EXPECT_EQ(CmdLine().LastCommandError, 0);
}

TEST_F(CommandLines, AssignmentToANameThatIsNoRegisterDefinesAUserSymbol) {
    InstallUserSymbolHooks();
    const std::string registered = Utf8ToCp932("シンボルを登録しました");
    EXPECT_NE(Type("foo=1234").find(registered), std::string::npos);
    EXPECT_NE(Type(". bar=foo+1").find(registered), std::string::npos);
    EXPECT_EQ(Out("PRINTF '&x',bar"), "\n1235\n");
    EXPECT_EQ(Out(". bar=CAN"), "\n");
    const std::string badData = Utf8ToCp932("データ指定が誤りです");
    EXPECT_NE(Type(". bar=CAN").find(badData), std::string::npos);  // already gone
    EXPECT_NE(Type(". =5").find(badData), std::string::npos);
    // "==" is no assignment: the line goes to the keyword lookup.
    EXPECT_NE(Type("9a==1").find(Utf8ToCp932("コマンド エラー")), std::string::npos);
}

}  // namespace
}  // namespace orv::testing
