// The README's text-mode examples, taken from the README itself and run as
// written in a copy of the demo folder: the walk-through of the first
// session, the piped script, the breakpoint command and the programs of
// other formats and of gcc, whose files `make demo` builds as well.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(ORV_BUILD_DIR) / "examples/demo";

std::string ReadText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The indented lines of the README that follow the line holding `after`,
// up to the first line that is not indented; the indent is removed.
std::vector<std::string> IndentedBlockAfter(const std::string& after) {
    std::istringstream in(ReadText(fs::path(ORV_SOURCE_DIR) / "README.md"));
    std::vector<std::string> block;
    std::string line;
    bool found = false;
    while (std::getline(in, line)) {
        if (!found) {
            found = line.find(after) != std::string::npos;
            continue;
        }
        if (line.empty() && block.empty()) continue;
        if (line.rfind("    ", 0) != 0) break;
        block.push_back(line.substr(4));
    }
    return block;
}

class ReadmeExamples : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orv-readme-XXXXXX";
        root_ = mkdtemp(pattern);
        // The README's paths: build/examples/demo and build/bin beside it.
        demo_ = fs::path(root_) / "build/examples/demo";
        fs::create_directories(demo_);
        fs::create_directories(fs::path(root_) / "build/bin");
        fs::create_symlink(fs::path(ORV_BUILD_DIR) / "bin/orvante-console",
                           fs::path(root_) / "build/bin/orvante-console");
        fs::create_directory_symlink(fs::path(ORV_BUILD_DIR) / "fixtures", fs::path(root_) / "build/fixtures");
        for (const char* name : {"demo.elf", "demo.c", "crt0.s", "ZVQV831Q.CFG", "init.mcr"})
            fs::copy_file(kDemo / name, demo_ / name);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs shell lines from the README's root folder.
    std::string Shell(const std::string& script) {
        {
            std::ofstream f(fs::path(root_) / "script.sh", std::ios::binary);
            f << script;
        }
        const std::string cmd = "cd '" + root_ + "' && timeout 60 sh script.sh > output.txt 2>&1";
        const int status = std::system(cmd.c_str());
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return ReadText(fs::path(root_) / "output.txt");
    }

    // Types lines into the program in the demo folder, with the demo's -XG.
    std::string Pipe(const std::vector<std::string>& lines) {
        std::string script = "cd build/examples/demo && ../../bin/orvante-console -XG <<'EOF'\n";
        for (const std::string& l : lines) script += l + "\n";
        return Shell(script + "EOF\n");
    }

    std::string root_;
    fs::path demo_;
    int status_ = -1;
};

TEST_F(ReadmeExamples, TheFirstSessionWalkThrough) {
    // The first column of "Then, for example:" holds the commands.
    std::vector<std::string> commands;
    for (const std::string& l : IndentedBlockAfter("Then, for example:")) {
        if (l.empty() || l[0] == ' ') continue;
        commands.push_back(l.substr(0, l.find("  ")));
    }
    ASSERT_GE(commands.size(), 10u);
    EXPECT_EQ(commands.back(), "EXIT");
    const std::string out = Pipe(commands);
    EXPECT_EQ(status_, 0) << out;
    EXPECT_NE(out.find("demo ready"), std::string::npos) << out;
    EXPECT_NE(out.find("=>0026"), std::string::npos) << "P stopped on line 26:\n" << out;
    EXPECT_NE(out.find("record+2C(level=2)"), std::string::npos) << out;
    EXPECT_EQ(out.find("コマンド エラー"), std::string::npos) << out;
}

TEST_F(ReadmeExamples, ThePipedScript) {
    const std::vector<std::string> lines = IndentedBlockAfter("need no escaping inside");
    ASSERT_GE(lines.size(), 3u);
    std::string script;
    for (const std::string& l : lines) script += l + "\n";
    const std::string out = Shell(script);
    EXPECT_EQ(status_, 0) << out;
    EXPECT_NE(out.find("\nx=3"), std::string::npos) << out;
    EXPECT_NE(out.find("ORVANTE"), std::string::npos) << out;
    EXPECT_EQ(out.find("コマンド エラー"), std::string::npos) << out;
}

TEST_F(ReadmeExamples, TheBreakpointCommand) {
    const std::vector<std::string> lines = IndentedBlockAfter("or with Esc, or at the end of the input:");
    ASSERT_GE(lines.size(), 6u);
    const std::string out = Pipe(lines);
    EXPECT_EQ(status_, 0) << out;
    // record(level) at each hit, levels 2, 4 and 6, then the stop on line 34.
    const size_t first = out.find("(int ) 2 (0x2)");
    const size_t third = out.find("(int ) 6 (0x6)");
    ASSERT_NE(first, std::string::npos) << out;
    ASSERT_NE(third, std::string::npos) << out;
    EXPECT_LT(first, third);
    EXPECT_NE(out.find("=>0034", third), std::string::npos) << out;
}

// The README's flash example, from the repository's root with the demo
// copy chosen by -D: the relative board path still names the example board,
// whose flash at 400000 is the BOTTOM device of the configuration line, so
// programming one sector leaves its neighbour alone.
TEST_F(ReadmeExamples, TheFlashExample) {
    const std::string readme = ReadText(fs::path(ORV_SOURCE_DIR) / "README.md");
    const std::string board = "tests/fixtures/zelsim/example.board";
    for (const std::string& text : {std::string("\"MAP 400000,47FFFF\""),
                                    std::string("\"FLASH_MEM 400000,47FFFF,BOTTOM,16\""),
                                    "`ZELSIM_BOARD=" + board + "`"})
        ASSERT_NE(readme.find(text), std::string::npos) << "the README says " << text;
    fs::create_directories(fs::path(root_) / "tests/fixtures/zelsim");
    fs::copy_file(fs::path(ORV_FIXTURES_DIR) / "zelsim/example.board", fs::path(root_) / board);
    std::ofstream(demo_ / "ZVQV831Q.CFG", std::ios::binary | std::ios::app)
        << "MAP 400000,47FFFF\r\nFLASH_MEM 400000,47FFFF,BOTTOM,16\r\n";

    const std::string start = "ZELSIM_BOARD=" + board + " build/bin/orvante-console -Dbuild/examples/demo -XG <<'EOF'\n";
    const std::string out = Shell(start +
                                  "F 404000,40400F,AA\nZF F\nZF C\nF 400000,40000F,55\nZF F\nZF C\n"
                                  "D 404000,40400F\n&sim flashlog\nEXIT\nEOF\n");
    EXPECT_EQ(status_, 0) << out;
    EXPECT_NE(out.find("00404000  AA AA AA AA AA AA AA AA  AA AA"), std::string::npos) << out;
    EXPECT_NE(out.find("erase sector 00404000-00405FFF"), std::string::npos) << out;
    EXPECT_NE(out.find("erase sector 00400000-00403FFF"), std::string::npos) << out;
    EXPECT_EQ(out.find("erase sector 00400000-0040FFFF"), std::string::npos) << out;

    // What the README says of a sector left unwritten at the end: EXIT
    // writes it back, without a question.
    std::string said;
    for (char c : readme) {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (!blank) said += c;
        else if (!said.empty() && said.back() != ' ') said += ' ';
    }
    EXPECT_NE(said.find("EXIT (and Q, which is EXIT) writes the sectors not yet written back without a question"),
              std::string::npos);
    const std::string exit = Shell(start + "E 400000,12\nEXIT\nEOF\n");
    EXPECT_EQ(status_, 0) << exit;
    const size_t typed = exit.find(">EXIT");
    ASSERT_NE(typed, std::string::npos) << exit;
    EXPECT_NE(exit.find("[00400000-00403FFF] Sect.Write. Complete.", typed), std::string::npos) << exit;
    EXPECT_EQ(exit.find("Exit ORVANTE", typed), std::string::npos) << exit;

    // A board the user names and the program cannot read stops the start.
    const std::string missing = Shell("ZELSIM_BOARD=tests/no_such.board build/bin/orvante-console "
                                      "-Dbuild/examples/demo -XG <<'EOF'\nEXIT\nEOF\n");
    EXPECT_NE(status_, 0) << missing;
    EXPECT_NE(missing.find("Board file tests/no_such.board: cannot open the file"), std::string::npos) << missing;
    EXPECT_EQ(missing.find("demo ready"), std::string::npos) << missing;
}

// The examples that load programs of the build's other formats and of gcc:
// a "cd" line and a piped line, run as written.
TEST_F(ReadmeExamples, TheOtherProgramsExamples) {
    const struct {
        const char* after;  // the README text just before the example
        std::vector<const char*> shows;
    } examples[] = {
        {"With the demo's board configuration:", {"(struct point ) @00020044", "{x=3,y=4}", "(enum color ) BLUE (6)"}},
        {"header and defined in another file):", {"(int ) 320 (0x140)", "(uint ) 8 (0x8)", "(uint ) 6 (0x6)"}},
    };
    for (const auto& e : examples) {
        const std::vector<std::string> lines = IndentedBlockAfter(e.after);
        ASSERT_EQ(lines.size(), 2u) << e.after;
        const std::string out = Shell(lines[0] + "\n" + lines[1] + "\n");
        EXPECT_EQ(status_, 0) << out;
        for (const char* value : e.shows) EXPECT_NE(out.find(value), std::string::npos) << value << "\n" << out;
    }
}

// Every file of the build that a README example names is made by what
// `make demo` builds (the Makefile's DEMO_TARGETS), not only by `make test`.
TEST_F(ReadmeExamples, MakeDemoBuildsTheFilesOfTheExamples) {
    if (!fs::exists(fs::path(ORV_BUILD_DIR) / "build.ninja")) GTEST_SKIP() << "not a Ninja build";
    const std::string makefile = ReadText(fs::path(ORV_SOURCE_DIR) / "Makefile");
    const size_t at = makefile.find("DEMO_TARGETS =");
    ASSERT_NE(at, std::string::npos);
    const std::string targets = makefile.substr(at + 14, makefile.find('\n', at) - at - 14);
    // Every command that building them runs, whether it is due or not.
    const std::string cmd = "ninja -C '" + std::string(ORV_BUILD_DIR) + "' -t commands " + targets + " > '" +
                            root_ + "/commands.txt' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadText(fs::path(root_) / "commands.txt");
    const std::string commands = ReadText(fs::path(root_) / "commands.txt");
    // The build's files the examples name, as "../../fixtures/..." from the demo folder.
    const std::string readme = ReadText(fs::path(ORV_SOURCE_DIR) / "README.md");
    std::vector<std::string> named;
    for (size_t p = readme.find("../../fixtures/"); p != std::string::npos; p = readme.find("../../fixtures/", p + 1)) {
        const size_t end = readme.find_first_of(" \\'\n`", p);
        named.push_back(readme.substr(p + 6, end - p - 6));
    }
    ASSERT_GE(named.size(), 2u);
    for (const std::string& file : named) {
        EXPECT_NE(commands.find(std::string(ORV_BUILD_DIR) + "/" + file), std::string::npos)
            << file << " is not built by: make demo";
    }
}

}  // namespace
