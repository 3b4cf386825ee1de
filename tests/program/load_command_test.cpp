// The load command's name rules, the remembered program name with its
// question, and a file that does not exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/console/input_state.h"
#include "program/load_test_support.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_lookup.h"
#include "engine/console/screen.h"
#include "target/run/breakpoint_state.h"
#include "target/run/run_state.h"
#include "tests/target/memory_test_session.h"

namespace orv {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

class LoadNameTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        dir_ = fs::temp_directory_path() / ("orv-load-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string counter = FixturePath("v830/counter.elf");
        const std::string second = FixturePath("v830/second.elf");
        fs::copy_file(counter, dir_ / "prog.out");
        fs::copy_file(counter, dir_ / "prog.abs");
        fs::copy_file(second, dir_ / "prog.elf");
        fs::copy_file(counter, dir_ / "only.out");
    }
    void TearDown() override {
        fs::remove_all(dir_);
        LoadTest::TearDown();
    }
    std::string In(const std::string& name) { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(LoadNameTest, ExtensionRules) {
    struct Case {
        uint16_t mode;
        std::string name, loaded;
    };
    const std::vector<Case> cases = {
        {16, "prog", "prog.out"},
        {16, "prog.abs", "prog.abs"},
        {5, "prog", "prog.elf"},
        {5, "only", "only.out"},
    };
    for (const Case& c : cases) {
        S().options.ToolChainMode = c.mode;
        const std::string out = Load("L", In(c.name));
        EXPECT_NE(out.find("Load " + In(c.loaded) + "\n"), std::string::npos) << c.name << ": " << out;
        EXPECT_EQ(out.find(MessageString(35)), std::string::npos) << out;
    }
    // After a load a relative name is looked for in the program's folder.
    S().options.ToolChainMode = 16;
    const std::string out = Load("L", "prog");
    EXPECT_NE(out.find("Load " + dir_.string() + "/prog.out"), std::string::npos) << out;
    EXPECT_EQ(out.find(MessageString(35)), std::string::npos) << out;
}

TEST_F(LoadNameTest, RememberedNameLoadsOnceWithoutTheQuestion) {
    S().options.ProgramFileName = In("prog");
    S().options.LoadWithoutAsking = 1;
    std::string out = Load("L", "");
    EXPECT_EQ(out.find("Sure ?"), std::string::npos) << out;
    EXPECT_NE(SymbolByName("_add", 2), 0u);

    host_.queueChar('n');
    out = Load("L", "");
    EXPECT_NE(out.find("\nSure ? (Y/N) n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Load "), std::string::npos) << "answered no";

    host_.queueChar('Y');
    out = Load("L", "");
    EXPECT_NE(out.find("Load " + In("prog.out")), std::string::npos) << out;

    // A script's next line is a command, not the answer: with piped input
    // the remembered program loads without the question.
    Input().PipedInput = true;
    out = Load("L", "");
    EXPECT_EQ(out.find("Sure ?"), std::string::npos) << out;
    EXPECT_NE(out.find("Load " + In("prog.out")), std::string::npos) << out;
    Input().PipedInput = false;
}

TEST_F(LoadNameTest, MissingFileAndNoRememberedName) {
    std::string out = Load("L", In("absent"));
    EXPECT_NE(out.find(MessageString(35)), std::string::npos) << out;
    EXPECT_TRUE(S().options.ProgramFileName.empty());
    EXPECT_EQ(Symbols().GlobalCount, 0u);

    out = Load("L", "");
    EXPECT_NE(out.find(MessageString(35)), std::string::npos) << out;
    EXPECT_EQ(out.find("Sure"), std::string::npos);
}

TEST_F(LoadNameTest, EscCancelsTheLoadWithoutAnError) {
    // The window side's break request, as Esc in the progress display.
    S().interp.StopRequest = 1;
    const std::string out = Load("L", In("prog"));
    EXPECT_EQ(out.find(MessageString(44)), std::string::npos) << out;
    EXPECT_EQ(Symbols().GlobalCount, 0u) << "the store is reset as after an error";
    EXPECT_TRUE(S().options.ProgramFileName.empty());
    EXPECT_EQ(S().interp.StopRequest, 0);

    const std::string again = Load("L", In("prog"));
    EXPECT_NE(SymbolByName("_add", 2), 0u) << "the next load is not cancelled";
}

// The text screen after a failed load: the reader's message keeps its row
// (the progress line's word goes on a row of its own). A file that cannot be
// read from its headers on leaves the breakpoints and the hook; one that fails
// further in takes them, and one more row says so.
class LoadOnScreen : public testing::TargetSession {
protected:
    static std::vector<std::string> ScreenRows() {
        std::vector<std::string> rows;
        for (int r = 0; r < S().screen.ScreenRows; ++r) {
            std::string text;
            for (int c = 0; c < S().screen.ScreenColumns; ++c) text.push_back(static_cast<char>(CellCharAt(c, r)));
            while (!text.empty() && (text.back() == ' ' || text.back() == 0)) text.pop_back();
            rows.push_back(text);
        }
        return rows;
    }
    static bool HasRow(const std::vector<std::string>& rows, const std::string& text) {
        return std::find(rows.begin(), rows.end(), text) != rows.end();
    }
};

TEST_F(LoadOnScreen, AFailedLoadKeepsItsMessageAndSaysWhatWentWithIt) {
    S().screen.CommandWindowRows = 12;
    FitScreenRows(kWindowKindCommand);
    const struct {
        std::string file;
        int message;
        bool dropped;
    } cases[] = {{"nosuch.elf", msg::kFileNotFound, false},
                 {FixturePath("v830/malformed/bad-form.elf"), msg::kBadDebugInfo, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Out(std::string("L ") + ORV_BUILD_DIR + "/examples/demo/demo.elf");
        Out("BP scale");
        ASSERT_EQ(Breaks().BreakpointCount, 1);
        ASSERT_NE(Syscalls().SystemCallEntry, 0u);
        Out("L " + c.file);
        const std::vector<std::string> rows = ScreenRows();
        std::string shown;
        for (const std::string& r : rows) shown += r + "\n";
        EXPECT_TRUE(HasRow(rows, MessageString(c.message).substr(1))) << shown;
        EXPECT_EQ(HasRow(rows, MessageString(msg::kLoadDroppedState).substr(1)), c.dropped) << shown;
        EXPECT_TRUE(HasRow(rows, "Error")) << shown;
        EXPECT_EQ(Breaks().BreakpointCount, c.dropped ? 0 : 1);
        EXPECT_EQ(Syscalls().SystemCallEntry == 0u, c.dropped);
        Out("BC *");
        Out("CLS");
    }
    // LP of a name that is not there leaves the symbols too.
    Out(std::string("L ") + ORV_BUILD_DIR + "/examples/demo/demo.elf");
    EXPECT_EQ(Out("LP nosuch.elf").find(MessageString(msg::kLoadDroppedSymbols)), std::string::npos);
    EXPECT_NE(SymbolByName("main", 2), 0u);
}

}  // namespace
}  // namespace orv
