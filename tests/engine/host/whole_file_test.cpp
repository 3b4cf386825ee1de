// Whole-file reads and the atomic replace of a settings file.
#include "engine/host/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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

}  // namespace
}  // namespace orv
