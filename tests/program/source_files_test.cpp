// Finding source files along VQSRC and -SD, reading their lines (tabs,
// line ends, ^Z), the line index, the line ring and the refusal of
// anything but regular files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/session.h"
#include "engine/session_state.h"
#include "program/loader_state.h"
#include "program/source_files.h"
#include "program/symbol_test_support.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/modules.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/symbol_store.h"
#include "support/headless_host.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using testing_support::CapturedOutput;

// Each test works in a scratch folder of its own with two source directories, a and b, on top of
// the fresh session and cleared console capture that StoreTest sets up. VQSRC is unset before and
// after, so neither the caller's environment nor an earlier test can lead a search elsewhere.
class SourceTest : public testing_support::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        root_ = fs::temp_directory_path() / ("orv-src-" + std::to_string(::getpid()));
        // A run that was killed may have left a folder under the same process id.
        fs::remove_all(root_);
        fs::create_directories(root_ / "a");
        fs::create_directories(root_ / "b");
        ::unsetenv("VQSRC");
    }
    void TearDown() override {
        CloseSourceFiles();
        ::unsetenv("VQSRC");
        fs::remove_all(root_);
    }
    // Binary mode keeps \r and ^Z as given. The temporary stream closes at the end of the
    // statement, so the text is on disk before the reader opens it.
    void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // Line n of the file as text (buffer mode); nullopt past the end.
    std::optional<std::string> Line(const std::string& file, int n) {
        // Set on each call, because the mode lives in the loader state and decides whether the
        // line goes to the buffer or the console.
        Loader().SourceOutputMode = kSourceToBuffer;
        if (!ShowSourceLine(file, n)) return std::nullopt;
        return SourceLineText();
    }
    fs::path root_;
};

TEST_F(SourceTest, FoundAlongVqsrcAndTheStartUpOption) {
    Write(root_ / "b" / "main.c", "int main;\n");
    // The directories are separated by semicolons. Only b holds main.c, so a hit proves that the
    // search goes on after a miss in a.
    const std::string list = (root_ / "a").string() + ";" + (root_ / "b").string();
    ::setenv("VQSRC", list.c_str(), 1);
    EXPECT_EQ(Line("main.c", 1), "int main;");

    // The -SD text replaces VQSRC, one directory a line.
    CloseSourceFiles();
    Loader() = LoaderState{};
    Write(root_ / "a" / "lib.c", "lib\n");
    S().options.HasSourcePathOverride = true;
    // The first directory does not exist and must be passed over for the second to be reached.
    S().options.SourcePathOverride = "/nowhere\r\n" + (root_ / "a").string();
    EXPECT_EQ(Line("lib.c", 1), "lib");
    EXPECT_EQ(Line("main.c", 1), std::nullopt) << "VQSRC is not read while -SD is given";
}

TEST_F(SourceTest, AFileNotFoundIsRememberedUntilItsEntryIsReused) {
    Loader().SourceDirectory = (root_ / "a").string() + "/";
    EXPECT_LT(OpenSourceFile("late.c"), 0);
    Write(root_ / "b" / "late.c", "x\n");
    ::setenv("VQSRC", (root_ / "b").string().c_str(), 1);
    // The file now exists and VQSRC leads to it, so only the remembered miss can explain the
    // failure.
    EXPECT_LT(OpenSourceFile("late.c"), 0) << "answered by the cache without looking";
    const int h = OpenSourceFile("other.c");
    EXPECT_LT(h, 0);
}

TEST_F(SourceTest, LineTextsTabsLineEndsAndEndOfText) {
    Loader().SourceDirectory = (root_ / "a").string() + "/";
    // With tabs every 8 columns, abcde is followed by three spaces before y. A lone \r hides the
    // rest of its line up to \n. The escape \x1A ends before the r because r is no hex digit; a
    // letter from a to f there would become part of it.
    Write(root_ / "a" / "t.c", "\tx\nabcde\ty\none\r\nlone\rhidden\nl5\x1Arest\nnever\n");
    S().options.TabSize = 8;
    EXPECT_EQ(Line("t.c", 1), "        x");
    EXPECT_EQ(Line("t.c", 2), "abcde   y");
    EXPECT_EQ(Line("t.c", 3), "one");
    EXPECT_EQ(Line("t.c", 4), "lone");
    EXPECT_EQ(Line("t.c", 5), "l5");
    EXPECT_EQ(Line("t.c", 6), std::nullopt) << "^Z ends the text";
    EXPECT_EQ(Loader().SourceEofLine, 5);
    EXPECT_EQ(Line("t.c", 2), "abcde   y") << "going back reopens the file";
}

TEST_F(SourceTest, ListingShowsNameLineNumberAndEof) {
    Loader().SourceDirectory = (root_ / "a").string() + "/";
    Write(root_ / "a" / "l.c", "first\nlast\x1A");
    HeadlessHost host;
    ASSERT_TRUE(host.runInEngine([] {
        Loader().SourceOutputMode = kSourceListing;
        ShowSourceLine("l.c", 2);
    }));
    EXPECT_EQ(CapturedOutput(), "\xFFl.c:0002:last[EOF]\xFE");
}

TEST_F(SourceTest, AFullPathIsOpenedAsItStands) {
    Loader().SourceDirectory = (root_ / "a").string() + "/";
    Write(root_ / "b" / "full.c", "full\n");
    EXPECT_EQ(Line((root_ / "b" / "full.c").string(), 1), "full");
}

TEST_F(SourceTest, OnlyRegularFilesAreOpened) {
    Loader().SourceDirectory = (root_ / "a").string() + "/";
    // Opening a pipe for reading normally waits for a writer, so a reader that tried it would hang
    // this test instead of failing it.
    ASSERT_EQ(::mkfifo((root_ / "a" / "pipe.c").c_str(), 0600), 0);
    fs::create_directories(root_ / "a" / "dir.c");
    EXPECT_LT(OpenSourceFile("pipe.c"), 0);
    EXPECT_LT(OpenSourceFile("dir.c"), 0);
    EXPECT_EQ(Line("pipe.c", 1), std::nullopt);
}

TEST_F(SourceTest, LineIndexRemembersEveryTwentiethLine) {
    Loader().SourceDirectory = (root_ / "a").string() + "/";
    std::string text;
    std::vector<uint32_t> starts{0};
    for (int i = 1; i <= 70; ++i) {
        text += "line " + std::to_string(i) + "\n";
        starts.push_back(static_cast<uint32_t>(text.size()));
    }
    Write(root_ / "a" / "idx.c", text);
    ASSERT_EQ(ModuleBegin("idx.c", ""), 0);
    AddLineRecord(1, 0x100);
    AddLineRecord(60, 0x200);
    ModuleEnd();
    LineTablesFinish();
    EXPECT_EQ(Line("idx.c", 45), "line 45");
    ASSERT_NE(ModuleByName("IDX.C"), nullptr);
    uint32_t offset = 0;
    ASSERT_TRUE(LineIndexEntry(0, offset));
    EXPECT_EQ(offset, starts[20]) << "start of line 21";
    ASSERT_TRUE(LineIndexEntry(1, offset));
    EXPECT_EQ(offset, starts[40]) << "start of line 41";
    EXPECT_EQ(Line("idx.c", 42), "line 42") << "back through the index";
    EXPECT_EQ(Line("idx.c", 3), "line 3");
}

TEST_F(SourceTest, LineRingKeeps155Lines) {
    for (uint32_t n = 1; n <= 160; ++n) SourceCachePut(n, "text " + std::to_string(n));
    EXPECT_EQ(SourceCacheLine(5), nullptr);
    ASSERT_NE(SourceCacheLine(6), nullptr);
    EXPECT_EQ(*SourceCacheLine(6), "text 6");
    EXPECT_EQ(*SourceCacheLine(160), "text 160");
    SourceCachePut(5, "text 5");
    EXPECT_EQ(*SourceCacheLine(5), "text 5");
    EXPECT_EQ(SourceCacheLine(160), nullptr) << "the last line gave way";
    SourceCachePut(300, "far");
    EXPECT_EQ(SourceCacheLine(6), nullptr) << "a line away from the ring restarts it";
    EXPECT_EQ(*SourceCacheLine(300), "far");
}

}  // namespace
}  // namespace orv
