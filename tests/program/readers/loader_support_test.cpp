// The services under every reader: progress accounting of the object
// handles, the bounds-checked cursor and LEB128, the string table, the
// aggregate stack and storing a type record.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/session.h"
#include "engine/session_state.h"
#include "program/readers/debug_reader_support.h"
#include "program/readers/object_file.h"
#include "program/symbols/symbol_store.h"
#include "program/symbols/type_records.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class ObjectFileTest : public ::testing::Test {
protected:
    // Byte i of the file holds i modulo 256, so a test can tell from the bytes read which offset
    // they came from. The process id keeps parallel runs apart. The size is the only other part of
    // the name, so two files of the same size in one test would be the same file.
    std::string MakeFile(size_t size) {
        const std::string path = (fs::temp_directory_path() / ("orv-obj-" + std::to_string(::getpid()) + "-" + std::to_string(size))).string();
        std::ofstream out(path, std::ios::binary);
        for (size_t i = 0; i < size; ++i) out.put(static_cast<char>(i));
        files_.push_back(path);
        return path;
    }
    void TearDown() override {
        // The handles are closed before the files are removed. TearDown also runs after a failed
        // ASSERT, so nothing is left open or on disk, and session_ is still alive at this point.
        ObjectHandlesClose();
        for (const std::string& f : files_) fs::remove(f);
    }
    SessionScope session_;
    std::vector<std::string> files_;
};

TEST_F(ObjectFileTest, ReadsThroughTheDataHandlesDriveThePercentage) {
    ASSERT_TRUE(ObjectHandlesOpen(MakeFile(100)));
    EXPECT_EQ(Loader().TransferFileBytes, 100u);
    uint8_t buffer[10];
    ObjectRead(kHandleHeaders, buffer, 10);
    EXPECT_EQ(Loader().TransferDone, 0u) << "headers do not count";
    // The last piece reaches the file size, where the load's own 100 takes over.
    for (int i = 1; i <= 10; ++i) {
        ASSERT_EQ(ObjectRead(kHandleData, buffer, 10), 10u);
        // Each read adds 10 of 100 bytes, so the percentage climbs 10, 20 and so on to 90. The
        // tenth read would make 100 but leaves it at 90.
        EXPECT_EQ(Loader().LastPercent, std::min(i, 9) * 10);
    }
    ObjectHandlesClose();

    // Opening another file starts the count again: 2,500 of 10,000 bytes are 25 percent, whereas
    // the 100 bytes of the first file would have made it 26. It also shows that the tables handle
    // counts like the data handle.
    ASSERT_TRUE(ObjectHandlesOpen(MakeFile(10000)));
    std::vector<uint8_t> big(2500);
    ObjectRead(kHandleTables, big.data(), 2500);
    EXPECT_EQ(Loader().LastPercent, 25);

    Loader().TransferCancelled = 1;
    // The buffer is filled with a known byte first, so that a read which still touched it after
    // the cancel would show.
    big.assign(10, 0xEE);
    EXPECT_EQ(ObjectRead(kHandleTables, big.data(), 10), 0u);
    EXPECT_EQ(big[0], 0xEE) << "nothing read once cancelled";
    EXPECT_EQ(Loader().TransferDone, 2500u);
}

TEST_F(ObjectFileTest, RangesOutsideTheFileAreRefused) {
    ASSERT_TRUE(ObjectHandlesOpen(MakeFile(64)));
    std::vector<uint8_t> out;
    // The range ends exactly at the file size, 60 + 4 = 64, and is still allowed. One byte more is
    // refused.
    EXPECT_TRUE(ObjectReadRange(kHandleTables, 60, 4, out));
    EXPECT_EQ(out, (std::vector<uint8_t>{60, 61, 62, 63}));
    EXPECT_FALSE(ObjectReadRange(kHandleTables, 60, 5, out));
    // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which looks like an end inside the file, so a
    // check on the plain sum would let it through.
    EXPECT_FALSE(ObjectReadRange(kHandleTables, 0xFFFFFFF0, 0x20, out)) << "no wrap-around";
    // The vector held four bytes from the first read, so a refused read has to empty it and not
    // leave old data to the caller.
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ObjectHandlesOpen("/nonexistent/file.out"));
}

TEST(ByteCursorTest, Leb128AndOverruns) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool isSigned;
        int64_t value;
        bool ok;
    };
    // Each byte gives seven bits, lowest first: 0xE5 0x8E 0x26 is 101 + 14 * 128 + 38 * 16384 =
    // 624485. In the signed form bit 6 of the last byte is the sign, so 0x7E is 126 - 128 = -2.
    const std::vector<Case> cases = {
        {{0x7F}, false, 127, true},
        {{0x80, 0x01}, false, 128, true},
        {{0xE5, 0x8E, 0x26}, false, 624485, true},
        {{0x7E}, true, -2, true},
        {{0x80, 0x7F}, true, -128, true},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, false, 0xFFFFFFFF, true},
        {{0x80, 0x80}, false, 0, false},                                                   // runs off the end
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, false, 0, false},  // 11 bytes
    };
    for (const Case& c : cases) {
        ByteCursor cur(c.bytes);
        // Both results are widened to 64 bits, so that 0xFFFFFFFF from the unsigned read compares
        // as 4294967295 and not as -1.
        const int64_t v = c.isSigned ? int64_t{cur.Sleb()} : int64_t{cur.Uleb()};
        EXPECT_EQ(!cur.Failed(), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    const std::vector<uint8_t> three = {1, 2, 3};
    ByteCursor cur(three);
    EXPECT_EQ(cur.U16(), 0x0201);
    // One byte is left but two are wanted: the result is 0, not the 3 that is still there, and the
    // cursor is marked as failed.
    EXPECT_EQ(cur.U16(), 0) << "past the end reads zeros";
    EXPECT_TRUE(cur.Failed());
    const std::vector<uint8_t> unterminated = {'a', 'b'};  // the cursor only views its bytes
    ByteCursor text(unterminated);
    EXPECT_TRUE(text.CString().empty());
    EXPECT_TRUE(text.Failed()) << "a name without its zero byte";
}

class SupportTest : public ::testing::Test {
protected:
    void SetUp() override { SymbolStoreCreate(4); }
    SessionScope session_;
};

TEST_F(SupportTest, StringTableNamesStayInsideTheTable) {
    // Offset 0 is a valid empty name, which differs from no name at all. Offset 4 reaches the end
    // without a zero byte, and 6 is the table's size, the first offset outside it.
    Loader().StringTable = {0, 'a', 'b', 0, 'c', 'd'};
    EXPECT_EQ(StringTableName(1), "ab");
    EXPECT_EQ(StringTableName(0), "");
    EXPECT_FALSE(StringTableName(4).has_value()) << "no terminating zero";
    EXPECT_FALSE(StringTableName(6).has_value());
    EXPECT_FALSE(StringTableName(0xFFFFFFFF).has_value());
}

TEST_F(SupportTest, AggregateStackHolds32FramesEachInItsOwnBuffer) {
    TypeBuildFrame frame;
    frame.Buffer = TypeBuildBuffer(0);
    EXPECT_EQ(TypeBuildPop(frame), 0) << "empty";
    // The buffer of the bottom level counts too, so after 32 pushes there are 33 buffers to
    // compare.
    std::vector<std::vector<uint8_t>*> buffers{frame.Buffer};
    for (int i = 0; i < kTypeBuildStackSize; ++i) {
        frame.Type = static_cast<TypeIndex>(600 + i);
        // A push saves the frame and gives it the buffer of the next level, so frame.Buffer is a
        // different one after each round.
        ASSERT_EQ(TypeBuildPush(frame), 1) << i;
        buffers.push_back(frame.Buffer);
    }
    EXPECT_EQ(TypeBuildPush(frame), 0) << "full";
    std::sort(buffers.begin(), buffers.end());
    EXPECT_EQ(std::unique(buffers.begin(), buffers.end()), buffers.end()) << "one buffer per level";
    ASSERT_EQ(TypeBuildPop(frame), 1);
    // The last frame pushed had type 600 + 31 = 631 and, at the time of the push, the buffer of
    // level 31. The pop must bring back both.
    EXPECT_EQ(frame.Type, 600u + kTypeBuildStackSize - 1);
    EXPECT_EQ(frame.Buffer, TypeBuildBuffer(kTypeBuildStackSize - 1));
}

TEST_F(SupportTest, StoreTypeRecordFillsTheSlotOfItsIndex) {
    const TypeIndex first = NewTypeIndex();
    const TypeIndex second = NewTypeIndex();
    EXPECT_EQ(second, first + 1);
    const std::vector<uint8_t> bytes = {0x83, 0x82, 0, 0, 0};
    // The slot is counted from 0, so kFirstRecordType is taken off the index. Here 0 means
    // success, unlike the stack calls above. The second record is stored before the first, which
    // leaves the first slot empty.
    ASSERT_EQ(StoreTypeRecord(second - kFirstRecordType, bytes, 0), 0);
    std::span<const uint8_t> rec = TypeRecordData(second);
    EXPECT_EQ(std::vector<uint8_t>(rec.begin(), rec.end()), bytes);
    EXPECT_TRUE(TypeRecordData(first).empty()) << "a forward reference not yet stored";
    EXPECT_EQ(TypeResolveAlias(second), kBaseInt);
}

}  // namespace
}  // namespace orv
