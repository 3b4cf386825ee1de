// The text-mode program and the user's files, through a pipe on the demo:
// a save never replaces a file the user could not have written where it is,
// files of the wrong size are refused before they are read, the memo file
// is not made where there is no memo, and a key record file is named.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/console/script_session.h"

namespace {

namespace fs = std::filesystem;

class OutsideFiles : public orv::testing::ScriptSession {
protected:
    unsigned Mode(const std::string& name) {
        struct stat st {};
        return ::stat(Path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
};

const char kFileMessage[] = "ファイルがクリエートできません";

// In a folder anyone may write, the program run as another user (nobody,
// when the test runs as root) leaves alone what that user could not write in
// place: a read-only file of its own or of another user, and another user's
// file that only its owner may write. WR, MLIST > and the state file at the
// end say so with the file message; a file the user may write is replaced
// and keeps its mode, unless it is another user's in a folder with the
// sticky bit, where only its owner may rename over it. Run as the files'
// owner (not root), the read-only files are the user's own.
TEST_F(OutsideFiles, FilesTheUserCouldNotWriteAreNotReplaced) {
    const bool root = ::geteuid() == 0;
    const std::string asOther = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    if (root && std::system("command -v setpriv > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "setpriv (util-linux) is needed to run the program as another user";
    // A state file of the program's own making, to be kept as it is.
    Run("EXIT\n", "-XG");
    ASSERT_EQ(status_, 0);
    const std::string state = Read("ZVQV831Q.DAT");
    ASSERT_FALSE(state.empty());
    fs::remove(Path("input.txt"));
    fs::remove(Path("output.txt"));
    ::chmod(dir_.c_str(), 0777);

    struct Case {
        const char* name;
        unsigned mode;
        bool replaced;
    };
    std::vector<Case> cases = {{"ro.s", 0444, false}, {"ro.txt", 0444, false}, {"rw.s", 0666, true}};
    // Only root can make files of another user's for the program's user.
    if (root) {
        cases.push_back({"other.s", 0644, false});
        fs::create_directory(Path("sticky"));
        ::chmod(Path("sticky").c_str(), 01777);
        cases.push_back({"sticky/rw.s", 0666, false});
    }
    for (const Case& c : cases) {
        Write(c.name, "old\r\n");
        ::chmod(Path(c.name).c_str(), c.mode);
    }
    ::chmod(Path("ZVQV831Q.DAT").c_str(), 0444);

    const std::string out =
        Run("WR ro.s,0,F\nMLIST > ro.txt\nWR rw.s,0,F\n" + std::string(root ? "WR other.s,0,F\nWR sticky/rw.s,0,F\n" : "") +
                "EXIT\n",
            "-XG", asOther);
    EXPECT_EQ(status_, 0) << out;
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.name) == "old\r\n", !c.replaced) << c.name << "\n" << out;
        EXPECT_EQ(Mode(c.name), c.mode) << c.name;
    }
    EXPECT_EQ(Read("rw.s").substr(0, 4), "S315") << "16 bytes of S3 records:\n" << out;
    EXPECT_EQ(Read("ZVQV831Q.DAT"), state);
    // WR ro.s, MLIST > ro.txt, WR other.s, WR sticky/rw.s and the state file at EXIT.
    EXPECT_EQ(Count(out, kFileMessage), root ? 5u : 3u) << out;
    EXPECT_NE(out.find("Complete: 00000000-0000000F"), std::string::npos) << "rw.s\n" << out;
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_NE(e.path().filename().string()[0], '.') << "a work file is left: " << e.path();
}

// A session leaves no memo file behind: the text-mode program has no memo.
// The key record file that -LOG empties is named at the start, with its
// whole path.
TEST_F(OutsideFiles, NoMemoFileAndTheKeyRecordFileIsNamed) {
    const std::string out = Run("N 10\nEXIT\n", "-XG -LOGkeys.rec");
    EXPECT_EQ(status_, 0) << out;
    EXPECT_FALSE(fs::exists(Path("Memo.VQ")));
    EXPECT_TRUE(fs::exists(Path("keys.rec")));
    EXPECT_NE(out.find("Key record file: " + (fs::canonical(dir_) / "keys.rec").string()), std::string::npos) << out;
}

// Files read whole that are far larger than any real one of their kind are
// refused with their file message before any of them is read (sparse files
// of 64 MB, four times the largest limit).
TEST_F(OutsideFiles, FilesFarTooLargeAreRefusedUnread) {
    struct Case {
        const char* file;
        const char* options;
        const char* says;
    } const cases[] = {
        {"ZVQV831Q.CFG", "-XG", "環境ファイル(ZVQV831Q.CFG)が大きすぎます"},
        {"big.key", "-XG -KEYbig.key", "指定ファイルがオープンできません"},
    };
    for (const Case& c : cases) {
        const std::string saved = Read(c.file);
        Write(c.file, "; far too large\r\n");
        fs::resize_file(Path(c.file), 64 << 20);
        const std::string out = Run("PRINTF 'after\\n'\nEXIT\n", c.options);
        EXPECT_NE(status_, 124) << c.file << ": the guard time ran out";
        EXPECT_NE(out.find(c.says), std::string::npos) << c.file << "\n" << out;
        fs::remove(Path(c.file));
        if (!saved.empty()) Write(c.file, saved);
    }
}

}  // namespace
