// Motorola S-records as text: reading one record at a time from any byte
// source, and writing the records the WR command produces. Nothing here
// touches the target or a file, so the reader can be fed anything.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace orv {

// Data bytes in each S3 record WR writes (the last record of a range may
// carry fewer).
inline constexpr int kS3DataBytes = 32;
// The end record WR closes every file with.
inline constexpr const char* kSRecordEndRecord = "S70500000000FA";

// Where the reader takes its characters from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next byte, or -1 at the end of the input.
    virtual int Next() = 0;
};

// A byte source over bytes in memory.
class SpanByteSource final : public ByteSource {
public:
    explicit SpanByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    int Next() override { return pos_ < bytes_.size() ? bytes_[pos_++] : -1; }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

enum class SRecordStatus : uint8_t {
    Ok,
    // Not S-record text: a bad hex digit, a type without a layout (S4) or
    // the input ending inside a record.
    FormatError,
    // A type mark that is no digit, a count too small for its address, or a
    // checksum that does not match.
    RecordError,
};

struct SRecord {
    uint8_t type = 0;          // 0..9
    uint32_t address = 0;
    uint16_t length = 0;       // data bytes
    std::array<uint8_t, 255> data{};

    bool IsData() const { return type >= 1 && type <= 3; }
    // S5 and S6 hold, in their address field, the number of data records
    // before them.
    bool IsCount() const { return type == 5 || type == 6; }
    bool IsEnd() const { return type >= 7; }
};

// Value of a hex digit in either case, -1 for any other character.
int HexDigitValue(int c);

// Address bytes of a record type; 0 for S4, which has no layout.
int SRecordAddressBytes(int type);

// Skips everything up to and including the next record mark ('S' in either
// case); false when the input ends first.
bool SRecordFindStart(ByteSource& in);

// Reads the record behind a mark: type digit, count, address, data and
// checksum. The record is complete and its checksum checked when Ok.
SRecordStatus SRecordReadBody(ByteSource& in, SRecord& out);

// One record as text (upper-case digits, no line end): the type, the count,
// the address in as many bytes as the type has, the data and the checksum.
std::string FormatSRecord(int type, uint32_t address, std::span<const uint8_t> data);

}  // namespace orv
