// The start-up option table, one case per line.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/console/input_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup_options.h"
#include "tests/engine/interp_test_support.h"

namespace orv::testing {
namespace {

using StartupOptions = TempDirTest;

// Feeds option texts to the start-up parser and inspects the option and input state it leaves. A
// table row gives the text, the expected result and an optional check, which runs after parsing
// while that row's session still exists. Two further tests cover a very long text and the message
// built from a failed option.
struct OptionCase {
    const char* text;
    bool ok;
    std::function<void()> check;
};

TEST_F(StartupOptions, Table) {
    // The $ rows read these files by relative name, so they must exist before the loop; the empty
    // one makes its option fail just as a missing one does.
    WriteFile("paths.txt", "src;inc");
    WriteFile("empty.txt", "");
    const OptionCase cases[] = {
        {"", true, [] {
             auto& o = Options();
             EXPECT_EQ(o.SizeFactor, kDefaultSizeOption);
             EXPECT_EQ(o.MacroAreaSize, 2048u);
             EXPECT_EQ(o.ToolChainMode, 16);
             EXPECT_EQ(o.TabSize, 8);
             EXPECT_EQ(o.DefaultSourceExtension, ".C");
             EXPECT_TRUE(o.ProgramFileName.empty());
         }},
        {"-B8000,64", true, [] {
             // Both numbers are scaled by 64: 8000 * 64 = 512000 and 64 * 64 = 4096.
             EXPECT_EQ(Options().SizeFactor, 512000u);
             EXPECT_EQ(Options().MacroAreaSize, 4096u);
         }},
        {"-B,1", true, [] {
             // An empty first number keeps the default size. The second would give 1 * 64 = 64 and
             // is raised to the minimum of 192.
             EXPECT_EQ(Options().SizeFactor, kDefaultSizeOption);
             EXPECT_EQ(Options().MacroAreaSize, 192u);
         }},
        {"-G0;0;7", true, [] {
             EXPECT_EQ(Options().SizeFactor, 2048u);
             EXPECT_EQ(Options().MacroAreaSize, 192u);
         }},
        {"-B4000000000,4000000000", true, [] {
             // 4000000000 fits in 32 bits but 64 times that does not, so the number has to be
             // limited before it is scaled. The quotient 200 allows sizes from 12,800,000 to
             // 12,863,999.
             EXPECT_EQ(Options().SizeFactor / 64000, 200u);
             // A quarter of the area plus 100 must fit in 16 bits, which allows at most 261,743.
             EXPECT_LE(Options().MacroAreaSize * 16 / 64 + 100, 65535u);
         }},
        {"-TAB20", true, [] { EXPECT_EQ(Options().TabSize, 16); }},
        {"-TAB4", true, [] { EXPECT_EQ(Options().TabSize, 4); }},
        {"-TAB0", true, [] { EXPECT_EQ(Options().TabSize, 8); }},
        {"-ZEL7", true, [] { EXPECT_EQ(Options().ProbeInterface, 0u); }},
        {"-zel2", true, [] { EXPECT_EQ(Options().ProbeInterface, 2u); }},
        {"-XGR5", true, [] {
             EXPECT_EQ(Options().ToolChainMode, 4);
             EXPECT_EQ(Options().FramePointerRegister, 5);
             // The register number is shifted left by five bits and added: 5 * 32 = 160, giving
             // 0xA4A3 here and 163 below.
             EXPECT_EQ(Options().FrameRegisterOption[0], 5 * 32 + 0xA403);
             EXPECT_EQ(Options().FrameRegisterOption[1], 5 * 32 + 3);
         }},
        {"-XG", true, [] {
             EXPECT_EQ(Options().FramePointerRegister, 3);
             // Without a register number these values are built from 29, not from the 3 stored
             // above: 29 * 32 = 928 gives 0xA7A3 and 931.
             EXPECT_EQ(Options().FrameRegisterOption[0], 29 * 32 + 0xA403);
             EXPECT_EQ(Options().FrameRegisterOption[1], 29 * 32 + 3);
         }},
        {"-XC", true, [] { EXPECT_EQ(Options().ToolChainMode, 1); }},
        {"-XCW", true, [] { EXPECT_EQ(Options().ToolChainMode, 5); }},
        {"-XGX", true, [] {
             EXPECT_EQ(Options().ToolChainMode, 4);
             EXPECT_EQ(Options().KeepSourceDirs, 1);
         }},
        {"-XN", true, [] { EXPECT_EQ(Options().ToolChainMode, 3); }},
        {"-XN -X", true, [] { EXPECT_EQ(Options().ToolChainMode, 16); }},
        {"-XZ", true, [] { EXPECT_EQ(Options().ToolChainMode, 16); }},
        {"prog.elf -X", true, [] {
             // The first text that is no option starts the program name, which takes the rest of
             // the line, blanks and dashes included.
             EXPECT_EQ(Options().ProgramFileName, "prog.elf -X");
             EXPECT_EQ(Options().LoadWithoutAsking, 1);
             EXPECT_EQ(Options().ToolChainMode, 16);
         }},
        {"-JX", true, [] {
             EXPECT_EQ(Options().JapaneseText, 1);
             // -J takes no argument, so the X right after it already begins the program name.
             EXPECT_EQ(Options().ProgramFileName, "X");
         }},
        {"-T5 -Q", true, [] { EXPECT_EQ(Options().ProgramFileName, "5 -Q"); }},
        {"-Ecpp", true, [] { EXPECT_EQ(Options().DefaultSourceExtension, ".cpp"); }},
        {"-E", true, [] { EXPECT_EQ(Options().DefaultSourceExtension, ".C"); }},
        {"-Eabcdefghij", true, [] {
             // The extension ends after eight characters, and what is left over is parsed on as a
             // program name.
             EXPECT_EQ(Options().DefaultSourceExtension, ".abcdefgh");
             EXPECT_EQ(Options().ProgramFileName, "ij");
         }},
        {"-KEY  keys.txt -N", true, [] {
             // Blanks before the file name are skipped and the next blank ends it, so -N is not
             // part of the name.
             EXPECT_EQ(Input().KeyPlaybackFile, 1);
             EXPECT_EQ(Input().KeyRecordFile, 0);
             EXPECT_EQ(Input().KeyFileName, "keys.txt");
         }},
        {"-LOGrec.log", true, [] {
             EXPECT_EQ(Input().KeyRecordFile, 1);
             EXPECT_EQ(Input().KeyPlaybackFile, 0);
             EXPECT_EQ(Input().KeyFileName, "rec.log");
         }},
        {"-SD\"my src\" -Q", true, [] {
             EXPECT_EQ(Options().SourcePathOverride, "my src");
             EXPECT_EQ(Options().StartupOptionQ, 1);
         }},
        {"-SD$paths.txt", true, [] { EXPECT_EQ(Options().SourcePathOverride, "src;inc"); }},
        {"-TMIRO -TSR -N", true, [] { EXPECT_TRUE(Input().TmiroKeys); }},
        {"-W -Q", false, [] {
             // Parsing stops at the first bad option and keeps the text from there to the end, so
             // the -Q behind it has no effect.
             EXPECT_EQ(Options().FailedOptionText, "-W -Q");
             EXPECT_EQ(Options().StartupOptionQ, 0);
         }},
        {"-Q -KY x", false, [] {
             // Options ahead of the bad one stay applied.
             EXPECT_EQ(Options().StartupOptionQ, 1);
             EXPECT_EQ(Options().FailedOptionText, "-KY x");
         }},
        {"-LGO", false, nullptr},
        {"-ZE5", false, nullptr},
        {"-SX", false, nullptr},
        {"-U", false, nullptr},
        {"-", false, nullptr},
        {"-SD$missing.txt", false, nullptr},
        {"-SD$empty.txt", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new session for the row keeps settings of earlier rows from leaking into its checks.
        SessionScope session;
        Options().ScratchBuffer = c.text;
        EXPECT_EQ(ParseStartupOptions(), c.ok);
        // Rows without a check hold an empty function, and calling that would throw.
        if (c.check) c.check();
    }
}

TEST_F(StartupOptions, LongOptionTextIsNotCut) {
    // The option starts at offset 6000, so a parser working on a shorter copy would miss it.
    Options().ScratchBuffer = std::string(6000, ' ') + "-Q";
    EXPECT_TRUE(ParseStartupOptions());
    EXPECT_EQ(Options().StartupOptionQ, 1);
}

TEST_F(StartupOptions, BoxTextOfAFailedOption) {
    Options().ScratchBuffer = "-N -W5";
    EXPECT_FALSE(ParseStartupOptions());
    // Only the failed option appears after the colon; the accepted -N before it is left out.
    EXPECT_EQ(FailedOptionBoxText(), "\x95\x73\x90\xb3\x82\xc8\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x8e\x77\x92\xe8 : -W5");
}

}  // namespace
}  // namespace orv::testing
