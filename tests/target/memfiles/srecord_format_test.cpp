// The S-record text on its own: records read from bytes, records written,
// the file argument of RD and WR and the look of an S-record file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/interp/interp_state.h"
#include "engine/session.h"
#include "engine/session_state.h"
#include "target/memfiles/memfiles.h"
#include "target/memfiles/srecord_format.h"

namespace orv {
namespace {

// Feeds S-record text through the reader, the writer, the file argument parser and the check of a
// file's head, and compares the results with tables. ReadOne wraps a string as a byte source,
// searches for the start of a record and then reads the body from the same source, so the search
// must come first. The tests of single records, read or written, go through it. The file argument
// test instead works on the scan pointer of the interpreter state, which the parser reads and
// moves on.
SRecordStatus ReadOne(const std::string& text, SRecord& record) {
    SpanByteSource in(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    // Text without a record start gives the same status as a bad digit inside a body.
    if (!SRecordFindStart(in)) return SRecordStatus::FormatError;
    return SRecordReadBody(in, record);
}

// In S10710000102030ED4 the count 07 covers two address bytes, four data bytes and the checksum.
// The bytes 07 to 0E add up to 2B, and its complement D4 is the checksum, so the row ending in D5
// is a RecordError. S102FFFF fails because two bytes cannot hold an address and a checksum.
TEST(SRecordFormat, ReadTable) {
    const struct {
        const char* text;
        SRecordStatus status;
        int type;
        uint32_t address;
        std::vector<uint8_t> data;
    } cases[] = {
        {"S10710000102030ED4", SRecordStatus::Ok, 1, 0x1000, {1, 2, 3, 14}},
        {"junk\r\nS10710000102030ed4", SRecordStatus::Ok, 1, 0x1000, {1, 2, 3, 14}},
        {"s10710000102030ED4", SRecordStatus::Ok, 1, 0x1000, {1, 2, 3, 14}},
        {"S20701234501020389", SRecordStatus::Ok, 2, 0x012345, {1, 2, 3}},
        {"S30700001000AABB83", SRecordStatus::Ok, 3, 0x1000, {0xAA, 0xBB}},
        {"S70500000000FA", SRecordStatus::Ok, 7, 0, {}},
        {"S804001800E3", SRecordStatus::Ok, 8, 0x1800, {}},
        {"S9030000FC", SRecordStatus::Ok, 9, 0, {}},
        {"S00600004844521B", SRecordStatus::Ok, 0, 0, {'H', 'D', 'R'}},
        {"S10710000102030ED5", SRecordStatus::RecordError, 1, 0, {}},
        {"S102FFFF", SRecordStatus::RecordError, 1, 0, {}},
        {"SZ0710000102030ED4", SRecordStatus::RecordError, 0, 0, {}},
        {"S40710000102030ED4", SRecordStatus::FormatError, 4, 0, {}},
        {"S5030008F4", SRecordStatus::Ok, 5, 8, {}},
        {"S604020000F9", SRecordStatus::Ok, 6, 0x20000, {}},
        {"S1071000010203:ED4", SRecordStatus::FormatError, 1, 0, {}},
        {"S10710000102030G", SRecordStatus::FormatError, 1, 0, {}},
        {"S1071000010203", SRecordStatus::FormatError, 1, 0, {}},
        {"no record here", SRecordStatus::FormatError, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SRecord record;
        ASSERT_EQ(ReadOne(c.text, record), c.status);
        // Fields are compared only after an Ok status.
        if (c.status != SRecordStatus::Ok) continue;
        EXPECT_EQ(record.type, c.type);
        EXPECT_EQ(record.address, c.address);
        // The length counts data bytes alone: a record count of 7 with a two-byte address gives 4.
        // Bytes of the buffer behind it are not part of the record.
        EXPECT_EQ(std::vector<uint8_t>(record.data.begin(), record.data.begin() + record.length), c.data);
    }
}

TEST(SRecordFormat, WrittenRecordsReadBack) {
    std::vector<uint8_t> data(32);
    // The values wrap from FF to 00 at i = 16, so both ends of the byte range are written.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0xF0 + i);
    const std::string text = FormatSRecord(3, 0x12345678, data);
    // The count 25 is 37 bytes: four of address, 32 of data and the checksum.
    EXPECT_EQ(text.substr(0, 12), "S32512345678");
    SRecord record;
    ASSERT_EQ(ReadOne(text, record), SRecordStatus::Ok);
    EXPECT_EQ(std::vector<uint8_t>(record.data.begin(), record.data.begin() + record.length), data);
    EXPECT_EQ(FormatSRecord(7, 0, {}), kSRecordEndRecord);
    EXPECT_EQ(FormatSRecord(1, 0x1000, std::vector<uint8_t>{1, 2, 3, 14}), "S10710000102030ED4");
}

TEST(SRecordFormat, FileArgumentKeepsTheNameAsTyped) {
    SessionScope session;
    const struct {
        const char* text;
        const char* name;
        const char* extension;
        const char* rest;
    } cases[] = {
        {" prog.s,1000", "prog.s", "S", ",1000"},
        {"Image.Mx", "Image.Mx", "MX", ""},
        {"build.v2/image , 10", "build.v2/image", "", ", 10"},
        {"..\\out\\fw.srec", "..\\out\\fw.srec", "SREC", ""},
        {"noext", "noext", "", ""},
        // A two-byte character's second byte is not a letter to upper-case.
        {"x.\x83\x61z", "x.\x83\x61z", "\x83\x61Z", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The parser takes no argument, so each row must place its text here first.
        Interp().ScanPointer = c.text;
        const FileArgument arg = ParseFileArgument();
        EXPECT_EQ(arg.name, c.name);
        // The extension is upper-cased and comes from the last path part only: the dot in
        // build.v2/image belongs to a directory and gives none.
        EXPECT_EQ(arg.extension, c.extension);
        // Blanks behind the name are consumed, but the comma stays for whoever parses the next
        // argument.
        EXPECT_STREQ(Interp().ScanPointer, c.rest);
    }
    EXPECT_TRUE(IsSRecordExtension("S"));
    EXPECT_TRUE(IsSRecordExtension("MX"));
    EXPECT_FALSE(IsSRecordExtension("S19"));
}

// Each of the first four lines that is present must start with S in either case. A blank line
// among them fails, a single line is enough, and an empty head is no S-record file.
TEST(SRecordFormat, LooksLikeSRecordsByItsFirstFourLines) {
    const struct {
        std::string head;
        bool records;
    } cases[] = {
        {"S0\r\nS1\r\nS1\r\nS9\r\n", true},
        {"s0\ns1\ns1\ns9\n", true},
        {"S1 only one line", true},
        {"S0\r\nS1\r\nS1\r\nS1\r\nbinary after four lines", true},
        {"S0\r\nS1\r\n\r\nS9\r\n", false},
        {"S0\r\nX1\r\n", false},
        {"\x7F" "ELF", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const std::span<const uint8_t> head(reinterpret_cast<const uint8_t*>(c.head.data()), c.head.size());
        EXPECT_EQ(LooksLikeSRecords(head), c.records) << c.head;
    }
}

}  // namespace
}  // namespace orv
