// The window side's command line: "-D" and "@" taken out, the rest and the
// response file's text handed to the engine, the program's own folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/host/host_env.h"
#include "engine/keys_test_dir.h"
#include "support/headless_host.h"
#include "views/frame/program_directory.h"
#include "views/frame/startup_command_line.h"
#include "views/frame/project_state.h"

namespace orv {
namespace {

struct SplitCase {
    const char* line;
    bool error;
    const char* startDirectory;
    const char* responseFile;
    const char* remaining;
};

TEST(SplitWindowOptions, TakesTheFirstDAndAtAtTokenStarts) {
    const SplitCase cases[] = {
        {"-XG", false, "", "", "-XG"},
        {"-Dwork -XG", false, "work", "", "       -XG"},
        // "-D" followed by a blank has an empty value.
        {"-D -XG", false, "", "", "   -XG"},
        // Case matters: "-d" reaches the engine.
        {"-dwork", false, "", "", "-dwork"},
        // Only the first of each; later ones stay as text.
        {"-Da -Db @x @y", false, "a", "x", "    -Db    @y"},
        // A quoted value may hold blanks; quotes and value become blanks.
        {"-D\"my dir\" @\"r f\" -XG", false, "my dir", "r f", "                  -XG"},
        {"-D\"open", true, "", "", ""},
        {"@\"open", true, "", "", ""},
        // Inside a word neither is an option: an '@' octal number, a name.
        {"-B@10 prog@2.elf x-Dy", false, "", "", "-B@10 prog@2.elf x-Dy"},
        // Not inside another option's quoted value either.
        {"-SD\"a -Db @c\" -Dd", false, "d", "", "-SD\"a -Db @c\"    "},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.line);
        const SplitCommandLine s = SplitWindowOptions(c.line);
        EXPECT_EQ(s.error, c.error);
        if (c.error) continue;
        EXPECT_EQ(s.startDirectory, c.startDirectory);
        EXPECT_EQ(s.responseFile, c.responseFile);
        EXPECT_EQ(s.hasResponseFile, *c.responseFile != 0);
        EXPECT_EQ(s.remaining, c.remaining);
    }
}

TEST(JoinArguments, QuotesArgumentsWithBlanksSoTheSplitterTakesThemBack) {
    const std::string line = JoinArguments({"-Dmy dir", "@resp file", "my prog.elf", "", "-XG"});
    EXPECT_EQ(line, "-D\"my dir\" @\"resp file\" \"my prog.elf\" -XG");
    const SplitCommandLine s = SplitWindowOptions(line);
    EXPECT_EQ(s.startDirectory, "my dir");
    EXPECT_EQ(s.responseFile, "resp file");
    // A value that carries its own quotes is left alone.
    EXPECT_EQ(JoinArguments({"-D\"a b\""}), "-D\"a b\"");
}

TEST(ResponseFileText, DropsOneFinalCtrlZAndBlanksCrLfPairs) {
    EXPECT_EQ(ResponseFileText("-XG\r\n-TAB4\r\n\x1a"), "-XG  -TAB4  ");
    EXPECT_EQ(ResponseFileText("a\x1a\x1a"), "a\x1a");
    // A lone CR or LF stays.
    EXPECT_EQ(ResponseFileText("a\nb\rc"), "a\nb\rc");
    EXPECT_EQ(ResponseFileText(""), "");
}

class StartupOptions : public testing::TempDirSession {
protected:
    HeadlessHost host_;   // scripted boxes
    std::string buffer_ = "stale";
};

TEST_F(StartupOptions, OptionTextIsBlankLineBlankResponseBlank) {
    std::filesystem::create_directory("proj");
    WriteFile("proj/opts.rsp", "-TAB4\r\nprog.elf\x1a");
    ASSERT_TRUE(TakeStartupOptions("-Dproj @opts.rsp -XG", buffer_));
    // The response file was found in the new directory.
    EXPECT_EQ(std::filesystem::current_path().filename(), "proj");
    EXPECT_EQ(buffer_, " " + std::string(6 + 1 + 9 + 1, ' ') + "-XG " + "-TAB4  prog.elf ");
    EXPECT_TRUE(host_.services().boxes.empty());
}

TEST_F(StartupOptions, EmptyLineAndEmptyResponseFile) {
    ASSERT_TRUE(TakeStartupOptions("", buffer_));
    EXPECT_EQ(buffer_, "");
    WriteFile("empty.rsp", "");
    ASSERT_TRUE(TakeStartupOptions("@empty.rsp", buffer_));
    EXPECT_EQ(buffer_, std::string(12, ' ') + " ");
}

TEST_F(StartupOptions, MissingResponseFileBoxesAndGoesOn) {
    ASSERT_TRUE(TakeStartupOptions("@none.rsp -XG", buffer_));
    ASSERT_EQ(host_.services().boxes.size(), 1u);
    EXPECT_EQ(host_.services().boxes[0].text, "Can't Open none.rsp");
    EXPECT_EQ(host_.services().boxes[0].caption, "ORVANTE ERROR");
    EXPECT_EQ(buffer_, " " + std::string(9, ' ') + " -XG ");
}

TEST_F(StartupOptions, UnclosedQuoteShowsTheLineAndEnds) {
    const std::string before = GetCurrentDir();
    EXPECT_FALSE(TakeStartupOptions("-XG -D\"nowhere", buffer_));
    ASSERT_EQ(host_.services().boxes.size(), 1u);
    EXPECT_EQ(host_.services().boxes[0].text, "-XG -D\"nowhere");
    EXPECT_EQ(host_.services().boxes[0].caption, "OPTION ERROR");
    EXPECT_EQ(GetCurrentDir(), before);
}

TEST_F(StartupOptions, DirectoryThatCannotBeEnteredIsIgnored) {
    const std::string before = GetCurrentDir();
    ASSERT_TRUE(TakeStartupOptions("-Dno/such/dir", buffer_));
    EXPECT_EQ(GetCurrentDir(), before);
    EXPECT_TRUE(host_.services().boxes.empty());
}

TEST_F(StartupOptions, TextBeyondTheSharedBufferIsRefused) {
    // Exactly at the limit fits: " " + line + " ".
    const std::string fits(kSharedTextLimit - 2, 'x');
    ASSERT_TRUE(TakeStartupOptions(fits, buffer_));
    EXPECT_EQ(buffer_.size(), kSharedTextLimit);
    EXPECT_FALSE(TakeStartupOptions(fits + "x", buffer_));
    // A response file that overflows it is refused too.
    WriteFile("big.rsp", std::string(kSharedTextLimit, 'y'));
    EXPECT_FALSE(TakeStartupOptions("@big.rsp", buffer_));
    ASSERT_EQ(host_.services().boxes.size(), 2u);
    EXPECT_EQ(host_.services().boxes[1].caption, "OPTION ERROR");
}

TEST(ProgramDirectoryOf, CutsBehindTheLastSeparatorNeverInsideATwoByteCharacter) {
    EXPECT_EQ(ProgramDirectoryOf("/opt/orvante/bin/orvante"), "/opt/orvante/bin/");
    EXPECT_EQ(ProgramDirectoryOf("C:\\VQ\\ZVQ.EXE"), "C:\\VQ\\");
    EXPECT_EQ(ProgramDirectoryOf("C:ZVQ.EXE"), "C:");
    EXPECT_EQ(ProgramDirectoryOf("orvante"), "");
    // cp932 "表" is 95 5C: its second byte is not a separator.
    EXPECT_EQ(ProgramDirectoryOf("C:\\\x95\x5c\\orv"), "C:\\\x95\x5c\\");
    EXPECT_EQ(ProgramDirectoryOf("\x95\x5corv"), "");
    // The help file beside it, with or without the separator.
    EXPECT_EQ(ProgramFilePath("/opt/bin/", "ZVQV831Q.HLP"), "/opt/bin/ZVQV831Q.HLP");
    EXPECT_EQ(ProgramFilePath("/opt/bin", "ZVQV831Q.HLP"), "/opt/bin/ZVQV831Q.HLP");
}

}  // namespace
}  // namespace orv
