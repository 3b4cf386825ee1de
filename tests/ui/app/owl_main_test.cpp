// The window program's start with the real engine and the simulated probe:
// the project folder's options reach the engine, init.mcr runs, and the
// close writes the project file back; a second copy and a folder without a
// project file end at once.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/host/host_state.h"
#include "engine/host/host_text.h"
#include "engine/interp/startup_options.h"
#include "engine/session_state.h"
#include "engine/string_table.h"
#include "ui/app/owl_main.h"
#include "ui/app/single_instance.h"
#include "ui/bridge/core_engine_bridge.h"
#include "ui/support/ui_test_support.h"

namespace orv::ui::testing {
namespace {

// Each test runs OwlMain to its end and then judges the return value, the recorded message boxes
// and the files left in the current folder. Whatever needs a live window is handed to
// WhenFrameReady beforehand, because OwlMain does not return until the program is over. The full
// run ends with 0 once its callback closes the frame. The early endings give -1 for a held lock or
// a bad option line, and 1 for a folder without a project file.
const char kProject[] =
    "%SYS\r\nTool Bar=1,406,-1,411\r\nStatus Bar=1\r\nOptWin Status=[0,0,0,0,0,0,0]\r\n"
    "%BRK\r\n%OPT\r\n-XG\r\n%DIR\r\n@Current\r\n%PRJ\r\nnotes\r\n%END\r\n\x1a";

class OwlMainTest : public WindowTest {
protected:
    // Hands over the fixture's own lock folder, so a guard taken on lockFolder_ in a test collides
    // with the program started here.
    ProgramStart Start(const std::string& line) {
        return ProgramStart{line, "/opt/orv/bin/orvante", lockFolder_, ""};
    }
    // On the screen or in the output kept for scrolling back.
    static bool ScreenHas(EngineBridge& engine, const std::string& text) {
        for (int row = 0; row < engine.ScreenRows(); ++row)
            if (engine.RowText(row).find(text) != std::string::npos) return true;
        std::string line;
        // The third argument is true for the first line of a scan only; a false return marks the
        // end of the output.
        for (int n = 0; engine.OutputLine(n, line, n == 0); ++n)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    CoreEngineBridge engine_;
};

TEST_F(OwlMainTest, StartsTheEngineOnTheProjectFolderAndSavesAtTheClose) {
    WriteFile("ZVQV831Q.QPJ", kProject);
    WriteFile("ZVQV831Q.CFG", ";\r\n");
    // The doubled backslash leaves \n as two characters in the macro, for the engine's PRINTF to
    // turn into a line end. N 10 shows up below as Radix() 10.
    WriteFile("init.mcr", "N 10\r\nPRINTF \"init ran\\n\"\r\n");
    bool checked = false;
    WhenFrameReady([&](VQ_Frame& frame) {
        // Nothing beats by itself here, so each round makes one idle pass and one tick by hand.
        // The bound of 200 turns a macro that never prints into a failed expectation instead of an
        // endless loop.
        for (int i = 0; i < 200 && !ScreenHas(engine_, "init ran"); ++i) {
            frame.IdlePass();
            ticks_.Tick();
        }
        EXPECT_TRUE(ScreenHas(engine_, "init ran"));
        EXPECT_EQ(engine_.Radix(), 10);
        // The command line's option and the project's both reached it.
        EXPECT_EQ(Options().TabSize, 4);
        // The start line carries -TAB4 alone, so -XG can come only from the %OPT section of the
        // project file.
        EXPECT_EQ(Options().ToolChainMode, 4);
        EXPECT_TRUE(ScreenHas(engine_, "ZVQV831Q.QPJ %OPT : -XG"));
        EXPECT_TRUE(ScreenHas(engine_, "ORVANTE TEST Version 1.2 (C) test"));
        EXPECT_EQ(ticks_.interval, 55);
        EXPECT_EQ(frame.windowTitle(), "ORVANTE-V831/2-QX");
        checked = true;
        frame.close();
    });
    EXPECT_EQ(OwlMain(Start("-TAB4"), services_, engine_), 0);
    // Without the flag, a frame that never became ready would skip every check in the callback
    // unnoticed.
    EXPECT_TRUE(checked);
    EXPECT_EQ(HostLayer().ProgramDirectory, "/opt/orv/bin/");

    // The close asked once and saved.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Exit ORVANTE");
    EXPECT_EQ(Boxes()[0].text, StringTableEntry(str::kEndingProgram));
    const std::string saved = ReadFile("ZVQV831Q.QPJ");
    EXPECT_NE(saved.find("Tool Bar=1,406,-1,411\r\nStatus Bar=1\r\n"), std::string::npos) << saved;
    // The project went in with seven zeros; only the fifth value has changed.
    EXPECT_NE(saved.find("OptWin Status=[0,0,0,0,1,0,0]\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("%OPT\r\n-XG\r\n%DIR\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("%PRJ\r\nnotes\r\n%END\r\n"), std::string::npos) << saved;
    // The first 0x1A is also the last byte, so the end mark is written once and nothing follows
    // it.
    EXPECT_EQ(saved.find('\x1a'), saved.size() - 1);
    // The engine quit properly: its state file is there.
    EXPECT_TRUE(std::filesystem::exists("ZVQV831Q.DAT"));
    EXPECT_EQ(plugin_.loads, 1);
    EXPECT_EQ(plugin_.unloads, 1);
    EXPECT_FALSE(ticks_.running);
}

TEST_F(OwlMainTest, ASecondCopyGetsItsBoxAndMinusOne) {
    // Must stay in scope until OwlMain has returned, as it holds the lock the start runs into.
    SingleInstanceGuard first(lockFolder_);
    ASSERT_TRUE(first.Acquire());
    EXPECT_EQ(OwlMain(Start("-XG"), services_, engine_), -1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Utf8ToCp932("すでにORVANTEが起動しています"));
    EXPECT_EQ(Boxes()[0].caption, "ORVANTE ERROR");
    // The mask drops the low four bits, which choose the buttons, and leaves the icon.
    EXPECT_EQ(Boxes()[0].style & 0xF0, MbIconStop);
    EXPECT_EQ(plugin_.loads, 0);
    EXPECT_EQ(FindFrame(), nullptr);
}

TEST_F(OwlMainTest, AnUnclosedQuoteEndsTheStart) {
    // The quote after -D is never closed, and the box shows the whole option line as it was given.
    EXPECT_EQ(OwlMain(Start("-D\"nowhere -XG"), services_, engine_), -1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "OPTION ERROR");
    EXPECT_EQ(Boxes()[0].text, "-D\"nowhere -XG");
}

TEST_F(OwlMainTest, AFolderWithoutProjectFileStartsNothingAndCreatesNothing) {
    WhenFrameReady([](VQ_Frame&) {});
    EXPECT_EQ(OwlMain(Start("-XG"), services_, engine_), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Can't Open ZVQV831Q.QPJ");
    EXPECT_EQ(Boxes()[0].caption, "ORVANTE ERROR");
    // This test writes no file itself, so an entry found here would be the program's doing.
    EXPECT_TRUE(std::filesystem::is_empty("."));
    EXPECT_EQ(Probe().ProbeHandle, 0u);
}

}  // namespace
}  // namespace orv::ui::testing
