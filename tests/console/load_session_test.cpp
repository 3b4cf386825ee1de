// Loads typed into the text-mode program through a pipe, in a copy of the
// demo folder: a load that cannot start leaves the session as it was, one
// that fails further in says what went, the names shown are the host's,
// and a program the board's memory cannot hold ends with its error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/pipe_output.h"
#include "program/load_test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(ORV_BUILD_DIR) / "examples/demo";
const fs::path kFormats = fs::path(ORV_BUILD_DIR) / "fixtures/v830/formats";
const std::string kProgram = std::string(ORV_BUILD_DIR) + "/bin/orvante-console";

// The dropped-state line of a load that failed past its headers.
const std::string kDropped = "ロード失敗：シンボル，ブレークポイント，Syscを解除しました";

class LoadSession : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orv-loads-XXXXXX";
        dir_ = mkdtemp(pattern);
        ASSERT_TRUE(fs::exists(kDemo / "demo.elf")) << kDemo;
        // No init.mcr: each script types its own loads.
        for (const char* name : {"demo.elf", "demo.c", "crt0.s", "ZVQV831Q.CFG"}) fs::copy_file(kDemo / name, dir_ / name);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream f(dir_ / name, std::ios::binary);
        f << bytes;
    }

    std::string Run(const std::string& input, const std::string& options = "-XG --run-wait=1") {
        Write("input.txt", input);
        const std::string cmd = "cd '" + dir_.string() + "' && timeout 60 '" + kProgram + "' " + options +
                                " < input.txt > output.txt 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        std::ifstream f(dir_ / "output.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    static std::string After(const std::string& out, const std::string& command) {
        return orv::testing::OutputAfter(out, command);
    }
    static bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

    fs::path dir_;
};

// A name that is not there, a file that is no program, a program whose
// headers are cut off, and a program of another tool chain: each is refused
// before anything is replaced. The symbols, the breakpoint and the host
// service hook are those of the program loaded before: a run still prints
// through the hook and stops at the breakpoint.
TEST_F(LoadSession, ALoadThatCannotStartKeepsTheSession) {
    const std::vector<char> demo = [] {
        std::ifstream f(kDemo / "demo.elf", std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    }();
    Write("notes.elf", "these are notes, not a program\n");
    Write("cut.elf", std::string(demo.begin(), demo.begin() + 600));
    fs::copy_file(kFormats / "vendor.elf", dir_ / "vendor.elf");
    const struct {
        std::string options, good, place, variable, bad, message;
    } cases[] = {
        {"-XG", "demo.elf", ".demo.c:25", "ticks", "nosuch.elf", "指定ファイルがありません"},
        {"-XG", "demo.elf", ".demo.c:25", "ticks", "notes.elf", "デバッグ情報のフォーマットが不正です"},
        {"-XG", "demo.elf", ".demo.c:25", "ticks", "cut.elf", "デバッグ情報のフォーマットが不正です"},
        {"-XN", "vendor.elf", "main", "g_origin", "demo.elf", "デバッグ情報のフォーマットが不正です"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options + " " + c.bad);
        const std::string out = Run("L " + c.good + "\nSYSC morva_syscall\nBP " + c.place + "\nL " + c.bad + "\n? " +
                                        c.variable + "\nBP\nEXIT\n",
                                    c.options + " --run-wait=1");
        const std::string load = After(out, "L " + c.bad);
        EXPECT_TRUE(Has(load, "Load " + c.bad + "\n")) << load;
        EXPECT_TRUE(Has(load, c.message)) << load;
        EXPECT_TRUE(Has(load, "Error")) << load;
        EXPECT_FALSE(Has(load, "ロード失敗")) << load;
        const std::string value = After(out, "? " + c.variable);
        EXPECT_FALSE(Has(value, "見つかりません")) << value;
        EXPECT_TRUE(Has(value, ")")) << value;
        EXPECT_TRUE(Has(After(out, "BP"), "\n 1  E  ")) << After(out, "BP");
    }
    // On the demo the hook and the breakpoint still work.
    const std::string out =
        Run("L demo.elf\nSYSC morva_syscall\nBP .demo.c:25\nL nosuch.elf\nG\nEXIT\n", "-XG --run-wait=1");
    const std::string go = After(out, "G");
    EXPECT_TRUE(Has(go, "demo ready\n")) << go;
    EXPECT_TRUE(Has(out, "ﾌﾞﾚｰｸ No.= 1")) << go;
}

// A failure inside the debugging information goes past the point of no
// return: the line says what went and promises nothing of BL, whose saved
// places were in the symbols that went. After a load that went well BL puts
// the breakpoints back.
TEST_F(LoadSession, WhatAFailureFurtherInTookAndWhatBlBringsBack) {
    const std::string bad = orv::testing_support::FixturePath("v830/malformed/bad-form.elf");
    std::string out = Run("L demo.elf\nBP .demo.c:25\nL " + bad + "\nBL\nEXIT\n");
    const std::string load = After(out, "L " + bad);
    EXPECT_TRUE(Has(load, "デバッグ情報のフォーマットが不正です")) << load;
    EXPECT_TRUE(Has(load, kDropped + "\n")) << load;
    EXPECT_FALSE(Has(load, "BLで")) << load;

    out = Run("L demo.elf\nBP .demo.c:25\nL demo.elf\nBP\nBL\nEXIT\n");
    EXPECT_TRUE(Has(After(out, "L demo.elf"), "Complete")) << out;
    EXPECT_FALSE(Has(After(out, "BP"), "\n 1  ")) << "a load clears the breakpoints";
    EXPECT_TRUE(Has(After(out, "BL"), "\n 1  E  DEMO.C:25")) << After(out, "BL");
}

// The folder of the program loaded last is where relative names are looked
// for: it is joined to them with the host's separator.
TEST_F(LoadSession, TheRememberedFolderIsJoinedWithTheHostsSeparator) {
    fs::create_directories(dir_ / "sub");
    fs::copy_file(kDemo / "demo.elf", dir_ / "sub/other.elf");
    // Relative to the folder the first load leaves behind.
    const std::string formats = fs::relative(kFormats, dir_ / "sub").string();
    const std::string out =
        Run("L sub/other.elf\nL nosuch2.elf\nL " + formats + "/coff.out\nL demo.elf\nEXIT\n", "-XG --run-wait=1");
    const std::string canonical = fs::canonical(dir_).string();
    EXPECT_TRUE(Has(After(out, "L nosuch2.elf"), "Load " + canonical + "/sub/nosuch2.elf\n")) << out;
    EXPECT_TRUE(Has(After(out, "L demo.elf"), "Load " + fs::canonical(kFormats).string() + "/demo.elf\n")) << out;
    for (size_t at = out.find("Load "); at != std::string::npos; at = out.find("Load ", at + 1)) {
        const std::string line = out.substr(at, out.find('\n', at) - at);
        EXPECT_EQ(line.find('\\'), std::string::npos) << line;
    }
}

// gcc's own link address lies outside the demo board's memory: the load
// does not say Complete, and one line names how many bytes at which
// addresses were not written; the probe's message is not repeated for each
// piece of the program.
TEST_F(LoadSession, AProgramTheBoardCannotHoldEndsWithItsError) {
    using namespace orv::testing_support;
    const std::string file = FixturePath("gcc/program-default-address.elf");
    // The sections the load downloads, as stretches of addresses.
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    uint32_t bytes = 0;
    for (const ElfSection& s : ElfSections(ReadFileBytes(file))) {
        if (s.Type != 1 || !(s.Flags & 2) || s.Size == 0) continue;
        bytes += s.Size;
        if (!runs.empty() && runs.back().second + 1 == s.Address) runs.back().second += s.Size;
        else runs.push_back({s.Address, s.Address + s.Size - 1});
    }
    ASSERT_GE(runs.size(), 2u);
    ASSERT_GE(runs.front().first, 0x08000000u) << "gcc's default address";
    std::string where;
    for (size_t i = 0; i < runs.size() && i < 3; ++i) {
        char text[24];
        std::snprintf(text, sizeof text, "%s%08X-%08X", i ? "," : "", runs[i].first, runs[i].second);
        where += text;
    }
    if (runs.size() > 3) where += ",...";

    const std::string out = Run("L demo.elf\nL " + file + "\nEXIT\n");
    const std::string load = After(out, "L " + file);
    EXPECT_TRUE(Has(load, " メモリに書き込めませんでした：" + std::to_string(bytes) + "バイト（" + where + "）\n")) << load;
    EXPECT_TRUE(Has(load, "Error")) << load;
    EXPECT_FALSE(Has(load, "Complete")) << load;
    EXPECT_FALSE(Has(load, "Memory write error")) << load;
}

}  // namespace
