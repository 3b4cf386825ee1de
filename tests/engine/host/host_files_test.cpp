// The host layer: files with small handles and -1 on failure, names in
// cp932 with '\' separators and case-insensitive lookup, the directory, the
// environment and the TIME stamp.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/console/format.h"
#include "engine/host/host_clock.h"
#include "engine/host/host_env.h"
#include "engine/host/host_files.h"
#include "engine/host/host_text.h"
#include "engine/session_state.h"
#include "support/headless_host.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Gives each test a temporary folder and a session of its own; the folder goes with whatever is
// left in it when the test ends.
class HostFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char tmpl[] = "/tmp/orv-host-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary and closes at the end of the statement, so the bytes are in
        // the file before the engine opens it.
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    SessionScope session_;
    std::string dir_;
};

TEST_F(HostFiles, ReadWriteSeekWithRealCounts) {
    int h = FileCreate(Path("a.bin"));
    ASSERT_GE(h, 2) << "0 and 1 mean 'none' and 'to be opened' to callers";
    ASSERT_LE(h, 0x7FFF);
    EXPECT_EQ(FileWrite(h, "hello world", 11), 11);
    EXPECT_EQ(FileSeek(h, 0, kSeekEnd), 11);
    // The file is 11 bytes long, so five back from its end is offset 6, where "world" begins. The
    // read asks for 16 and gets the 5 that are left.
    EXPECT_EQ(FileSeek(h, -5, kSeekCurrent), 6);
    char buf[16] = {};
    EXPECT_EQ(FileRead(h, buf, 16), 5);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(FileRead(h, buf, 16), 0) << "0 at the end";
    EXPECT_EQ(FileSeek(h, 0, kSeekStart), 0);
    EXPECT_EQ(FileSeek(h, 0, 3), -1);
    FileClose(h);
    EXPECT_EQ(FileRead(h, buf, 1), -1) << "a closed handle fails";
    EXPECT_EQ(FileWrite(h, buf, 1), -1);

    // FileCreate truncates.
    h = FileCreate(Path("a.bin"));
    FileClose(h);
    EXPECT_EQ(Read("a.bin"), "");
}

TEST_F(HostFiles, OpenModes) {
    Write("m.txt", "abc");
    // The file exists, so it is the mode 3 that makes this fail.
    EXPECT_EQ(FileOpen(Path("m.txt"), 3), -1);
    EXPECT_EQ(FileOpen(Path("missing.txt"), kFileModeRead), -1);
    EXPECT_EQ(FileOpen(dir_, kFileModeRead), -1) << "a folder is not a file";

    int r1 = FileOpen(Path("m.txt"), kFileModeRead);
    int r2 = FileOpen(Path("m.txt"), kFileModeRead);
    EXPECT_GE(r1, 0);
    EXPECT_GE(r2, 0) << "readers share";
    // Both readers are still open here; they have to be closed before the read-write open below
    // can succeed.
    EXPECT_EQ(FileOpen(Path("m.txt"), kFileModeWrite), -1) << "a writer is alone";
    FileClose(r1);
    FileClose(r2);

    int w = FileOpen(Path("m.txt"), kFileModeReadWrite);
    ASSERT_GE(w, 0);
    EXPECT_EQ(FileOpen(Path("m.txt"), kFileModeRead), -1);
    EXPECT_EQ(FileWrite(w, "X", 1), 1);
    FileClose(w);
    EXPECT_EQ(Read("m.txt"), "Xbc") << "open for writing does not truncate";

    int n = FileCreateNew(Path("m.txt"));
    EXPECT_EQ(n, -1) << "exclusive create of an existing file";
    n = FileCreateNew(Path("new.txt"));
    EXPECT_GE(n, 0);
    FileClose(n);

    int a = FileOpenAppend(Path("m.txt"));
    EXPECT_EQ(FileWrite(a, "de", 2), 2);
    FileClose(a);
    EXPECT_EQ(Read("m.txt"), "Xbcde");

    EXPECT_EQ(FileDelete(Path("m.txt")), 0);
    EXPECT_EQ(FileDelete(Path("m.txt")), -1);
}

TEST_F(HostFiles, NamesExactFirstThenWithoutCaseWithBackslashAndCp932) {
    // These two names differ just in case, so the test needs a file system that tells them apart;
    // on another the second write would replace the first.
    Write("Init.MCR", "exact");
    Write("init.mcr", "lower");
    fs::create_directory(Path("Src"));
    Write("Src/Main.C", "main");
    const std::string japanese = Utf8ToCp932("表示.txt");  // 0x95 0x5C: a '\' byte inside a character
    ASSERT_EQ(japanese.substr(0, 2), "\x95\x5C");
    Write("表示.txt", "jp");

    struct Case {
        std::string name;
        const char* content;
    };
    // The first two rows need the exact match to win. The third has no exact match and is found as
    // Src/Main.C. In the last the 0x5C belongs to a character and must not be taken for a
    // separator.
    const Case cases[] = {
        {Path("Init.MCR"), "exact"},
        {Path("init.mcr"), "lower"},
        {dir_ + "\\src\\MAIN.c", "main"},
        {Path(japanese), "jp"},
    };
    for (const Case& c : cases) {
        int h = FileOpen(c.name, kFileModeRead);
        ASSERT_GE(h, 0) << c.name;
        char buf[16] = {};
        FileRead(h, buf, 15);
        FileClose(h);
        EXPECT_STREQ(buf, c.content) << c.name;
    }
    EXPECT_TRUE(FileExists(dir_ + "/SRC/main.c"));
    EXPECT_FALSE(FileExists(dir_ + "/Src"));

    Write("dev1.FDT", "");
    Write("DEV2.fdt", "");
    Write("other.txt", "");
    fs::create_directory(Path("dir.fdt"));
    // The pattern ignores case, the folder dir.fdt is left out, and the order is by byte value:
    // 'D' (0x44) sorts before 'd' (0x64), although dev1 would come first with case ignored.
    EXPECT_EQ(ListDirectory(dir_, "*.fdt"), (std::vector<std::string>{"DEV2.fdt", "dev1.FDT"}));
}

TEST_F(HostFiles, CurrentDirectoryAndEnvironment) {
    // The current directory belongs to the whole process, so it is put back before TearDown
    // deletes the folder it was moved into.
    std::string before = GetCurrentDir();
    ASSERT_FALSE(before.empty());
    fs::create_directory(Path("Work"));
    EXPECT_EQ(SetCurrentDir(dir_ + "\\work"), 0);
    EXPECT_EQ(fs::current_path(), fs::path(Path("Work")));
    EXPECT_EQ(GetCurrentDir(), Path("Work"));
    EXPECT_EQ(SetCurrentDir(Path("nowhere")), -1);
    ASSERT_EQ(SetCurrentDir(before), 0);

    setenv("OrvTestSrc", "/src/dir", 1);
    std::string value;
    EXPECT_TRUE(EnvironmentValue("ORVTESTSRC", value));
    EXPECT_EQ(value, "/src/dir");
    EXPECT_FALSE(EnvironmentValue("ORVTESTSR", value));
    std::string block = EnvironmentText();
    // The length is given because the text holds a NUL: 11 characters for the name and '=', 8 for
    // the value and 1 for the NUL make 20.
    EXPECT_NE(block.find(std::string("OrvTestSrc=/src/dir\0", 20)), std::string::npos);
    ASSERT_GE(block.size(), 2u);
    EXPECT_EQ(block.substr(block.size() - 2), std::string("\0\0", 2)) << "an empty string ends the block";
    unsetenv("OrvTestSrc");
}

std::string g_console;

TEST(HostClock, TimeStampShowsTheLapSinceTheLastRestart) {
    SessionScope session;
    HeadlessHost host;
    Interp().ConsoleToWindow = 1;
    Interp().WindowCaptureSink = [](int c) { g_console.push_back(static_cast<char>(c)); };
    auto& clock = host.services();

    struct Step {
        TimeOfDay at;
        uint32_t tick;
        int restart;
        const char* shown;
    };
    // The lap follows the tick, not the time of day: across midnight it
    // keeps counting forward.
    const Step steps[] = {
        {{9, 5, 7, 120}, 1000, 0, "\n09:05:07.120  (LapTime= 0.000 sec)"},
        {{9, 5, 9, 20}, 2900, 0, "\n09:05:09.020  (LapTime= 1.900 sec)"},
        {{23, 59, 59, 0}, 5000, 1, "\n23:59:59.000  (LapTime= 0.000 sec)"},
        {{0, 0, 1, 500}, 7500, 0, "\n00:00:01.500  (LapTime= 2.500 sec)"},
    };
    // The lap is the tick minus the tick of the last restart: 2900 - 1000 gives 1.900. The first
    // stamp of the session starts the count itself; the third restarts it at 5000, so the fourth
    // shows 7500 - 5000 as 2.500.
    for (const Step& s : steps) {
        g_console.clear();
        clock.timeOfDay = s.at;
        clock.tick = s.tick;
        TimeStamp(s.restart);
        EXPECT_EQ(g_console, s.shown);
    }
    clock.tick = 500;
    EXPECT_EQ(TickCount(), 500u);
    SleepMs(250);
    EXPECT_EQ(TickCount(), 750u);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(HostSmallRoutines, InspectCaptionLocation) {
    SessionScope session;
    // The flag picks the name that is passed in; otherwise the address is shown as eight hex
    // digits, padded with zeros.
    EXPECT_EQ(ParamLocationText(true, "R3", 0), "(R3)");
    EXPECT_EQ(ParamLocationText(false, "", 0x1000), "(@00001000)");
    EXPECT_EQ(MemoUnavailable(), 0);
    SetMemoFileUnavailable(1);
    EXPECT_EQ(MemoUnavailable(), 1);
}

}  // namespace
}  // namespace orv
