// Whole-file reads and the atomic replace of a settings file.
#include "engine/host/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "engine/keys_test_dir.h"

namespace orv {
namespace {

class WholeFile : public testing::TempDirSession {};

TEST_F(WholeFile, ReadsLargeFilesWhole) {
    const std::string big(200000, 'q');
    WriteFile("big.txt", big);
    EXPECT_EQ(ReadWholeFile("big.txt"), big);
    // Found without regard to case, as the file routines find names.
    EXPECT_EQ(ReadWholeFile("BIG.TXT"), big);
    EXPECT_FALSE(ReadWholeFile("none.txt"));
}

// A reader's limit refuses a larger file before reading any of it: a sparse
// file of 4 GB comes back at once, with nothing taken into memory.
TEST_F(WholeFile, AFileOverTheLimitIsRefusedUnread) {
    WriteFile("limit.txt", std::string(100, 'a'));
    EXPECT_EQ(ReadWholeFile("limit.txt", 100), std::string(100, 'a'));
    EXPECT_FALSE(ReadWholeFile("limit.txt", 99));
    std::filesystem::resize_file("limit.txt", 4ull << 30);
    EXPECT_FALSE(ReadWholeFile("limit.txt", 1 << 20));
}

TEST_F(WholeFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    WriteFile("p.qpj", "old contents");
    const WriteStep halfThenFail = [](int fd, std::string_view bytes) {
        return ::write(fd, bytes.data(), bytes.size() / 2) >= 0 && false;
    };
    EXPECT_FALSE(WriteFileAtomically("p.qpj", "new contents that are longer", halfThenFail));
    EXPECT_EQ(ReadFile("p.qpj"), "old contents");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(WholeFile, ReplacesKeepingPermissionsAndSymbolicLinks) {
    WriteFile("real.qpj", "old");
    ::chmod("real.qpj", 0640);
    std::filesystem::create_symlink("real.qpj", "link.qpj");
    ASSERT_TRUE(WriteFileAtomically("link.qpj", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink("link.qpj"));
    EXPECT_EQ(ReadFile("real.qpj"), "new");
    struct stat st {};
    ASSERT_EQ(::stat("real.qpj", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A file that did not exist is created.
    ASSERT_TRUE(WriteFileAtomically("fresh.qpj", "x"));
    EXPECT_EQ(ReadFile("fresh.qpj"), "x");
}

// A replace gives the user no more than the old file's permissions: a file
// the user could not have written where it is stays as it was, also in a
// folder anyone may write (the rename needs only the folder's permission).
// Root may write any file, so for root it is a file that nobody may write.
TEST_F(WholeFile, AFileTheUserMayNotWriteIsNotReplaced) {
    ::chmod(".", 0777);
    WriteFile("ro.qpj", "old");
    ::chmod("ro.qpj", 0444);
    EXPECT_FALSE(WriteFileAtomically("ro.qpj", "new"));
    EXPECT_EQ(ReadFile("ro.qpj"), "old");
    struct stat st {};
    ASSERT_EQ(::stat("ro.qpj", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    // Through a link to it, too; the link stays a link.
    std::filesystem::create_symlink("ro.qpj", "ro-link.qpj");
    EXPECT_FALSE(WriteFileAtomically("ro-link.qpj", "new"));
    EXPECT_EQ(ReadFile("ro.qpj"), "old");
    EXPECT_TRUE(std::filesystem::is_symlink("ro-link.qpj"));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++entries;
    EXPECT_EQ(entries, 2) << "no temporary file is left";
}

// A link that leads nowhere is neither turned into a file nor followed to
// create the file it names.
TEST_F(WholeFile, ALinkThatLeadsNowhereIsRefused) {
    std::filesystem::create_directory("elsewhere");
    std::filesystem::create_symlink("elsewhere/planted.qpj", "dangling.qpj");
    EXPECT_FALSE(WriteFileAtomically("dangling.qpj", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink("dangling.qpj"));
    EXPECT_FALSE(std::filesystem::exists("elsewhere/planted.qpj"));
}

// What a save killed midway left beside the file (its temporary file, which
// no process holds any more) goes at the next save of the same file; a
// temporary file that a running save holds, another file's, and the user's
// own files of a like name stay.
TEST_F(WholeFile, ATemporaryFileLeftByAKilledSaveGoesAtTheNextSave) {
    WriteFile("p.qpj", "old");
    const std::string stale = ".p.qpj.orvsave.AbC123";
    const std::string held = ".p.qpj.orvsave.XyZ789";
    const std::set<std::string> kept = {"p.qpj", held, ".p.qpj.backup", ".p.qpj.orvsave.long-name", ".q.qpj.orvsave.AbC123"};
    for (const std::string& name : {stale, held, std::string(".p.qpj.backup"), std::string(".p.qpj.orvsave.long-name"),
                                    std::string(".q.qpj.orvsave.AbC123")})
        WriteFile(name, "partial");
    const int holder = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_SH), 0);

    ASSERT_TRUE(WriteFileAtomically("p.qpj", "new"));
    EXPECT_EQ(ReadFile("p.qpj"), "new");
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(".")) names.insert(e.path().filename().string());
    EXPECT_EQ(names, kept);
    ::close(holder);
}

}  // namespace
}  // namespace orv
