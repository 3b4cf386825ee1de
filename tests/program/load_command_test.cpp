// The load command's name rules, the remembered program name with its
// question, and a file that does not exist.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/console/input_state.h"
#include "program/load_test_support.h"
#include "program/symbols/globals.h"
#include "program/symbols/symbol_lookup.h"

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
    EXPECT_NE(out.find("Load " + dir_.string() + "\\prog.out"), std::string::npos) << out;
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

}  // namespace
}  // namespace orv
