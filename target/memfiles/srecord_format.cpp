/*
 * Converts S-record text to records and back. A caller first uses SRecordFindStart to consume
 * input up to a mark, then SRecordReadBody, which starts with the character right behind it; both
 * pull from the same ByteSource and cannot step back. Reader and writer take the address width
 * from SRecordAddressBytes and build the same running sum over count, address and data.
 */
#include "target/memfiles/srecord_format.h"

namespace orv {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// One byte as two hex digits; false on a bad digit or the end of the input.
bool ReadHexByte(ByteSource& in, uint8_t& value) {
    const int high = HexDigitValue(in.Next());
    if (high < 0) return false;
    const int low = HexDigitValue(in.Next());
    if (low < 0) return false;
    value = static_cast<uint8_t>(high << 4 | low);
    return true;
}

void AppendHexByte(std::string& text, uint8_t value) {
    text.push_back(kHexDigits[value >> 4]);
    text.push_back(kHexDigits[value & 15]);
}

}  // namespace

int HexDigitValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int SRecordAddressBytes(int type) {
    switch (type) {
    case 0:
    case 1:
    case 5:
    case 9: return 2;
    case 2:
    case 6:
    case 8: return 3;
    case 3:
    case 7: return 4;
    default: return 0;
    }
}

bool SRecordFindStart(ByteSource& in) {
    for (int c; (c = in.Next()) >= 0;)
        if (c == 'S' || c == 's') return true;
    return false;
}

// The fields of out are filled while the characters arrive, so after a status other than Ok the
// record may be partly new and partly old.
SRecordStatus SRecordReadBody(ByteSource& in, SRecord& out) {
    const int mark = in.Next();
    if (mark < 0) return SRecordStatus::FormatError;
    if (mark < '0' || mark > '9') return SRecordStatus::RecordError;
    out.type = static_cast<uint8_t>(mark - '0');
    const int addressBytes = SRecordAddressBytes(out.type);
    if (addressBytes == 0) return SRecordStatus::FormatError;

    uint8_t count = 0;
    if (!ReadHexByte(in, count)) return SRecordStatus::FormatError;
    // The count covers address, data and checksum. A smaller one would make the length below wrap;
    // an S1 count of 13h gives 19 - 2 - 1 = 16 data bytes.
    if (count < addressBytes + 1) return SRecordStatus::RecordError;
    unsigned sum = count;
    out.address = 0;
    for (int i = 0; i < addressBytes; ++i) {
        uint8_t b = 0;
        if (!ReadHexByte(in, b)) return SRecordStatus::FormatError;
        out.address = out.address << 8 | b;
        sum += b;
    }
    out.length = static_cast<uint16_t>(count - addressBytes - 1);
    for (uint16_t i = 0; i < out.length; ++i) {
        if (!ReadHexByte(in, out.data[i])) return SRecordStatus::FormatError;
        sum += out.data[i];
    }
    uint8_t checksum = 0;
    if (!ReadHexByte(in, checksum)) return SRecordStatus::FormatError;
    sum += checksum;
    // The checksum is the ones' complement of the sum, so adding it gives FF in the low byte: in
    // S70500000000FA, 05 + FA = FF.
    return (sum & 0xFF) == 0xFF ? SRecordStatus::Ok : SRecordStatus::RecordError;
}

std::string FormatSRecord(int type, uint32_t address, std::span<const uint8_t> data) {
    const int addressBytes = SRecordAddressBytes(type);
    // The count is a single byte, so an S3 record takes at most 255 - 4 - 1 = 250 data bytes.
    const auto count = static_cast<uint8_t>(addressBytes + data.size() + 1);
    std::string text;
    text.reserve(4 + 2 * (count + 1u));
    text.push_back('S');
    text.push_back(static_cast<char>('0' + type));
    AppendHexByte(text, count);
    unsigned sum = count;
    for (int i = addressBytes - 1; i >= 0; --i) {
        const auto b = static_cast<uint8_t>(address >> (8 * i));
        AppendHexByte(text, b);
        sum += b;
    }
    for (uint8_t b : data) {
        AppendHexByte(text, b);
        sum += b;
    }
    AppendHexByte(text, static_cast<uint8_t>(~sum));
    return text;
}

}  // namespace orv
