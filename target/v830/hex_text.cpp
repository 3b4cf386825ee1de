/*
 * Converts numbers to upper-case hex digits, register names and signed 5-bit values, with the hex
 * forms all built on one masking nibble helper.
 */
#include "target/v830/hex_text.h"

namespace orv {

char NibbleToHex(unsigned n) {
    n &= 0xF;
    return static_cast<char>(n < 10 ? '0' + n : 'A' + (n - 10));
}

char HexDigitChar(unsigned n) { return NibbleToHex(n & 0xFF); }

void PutHex4(char* buffer, uint16_t value) {
    for (int i = 0; i < 4; ++i) buffer[i] = NibbleToHex(value >> (12 - 4 * i));
    buffer[4] = '\0';
}

std::string Hex4(uint16_t value) {
    char buffer[5];
    PutHex4(buffer, value);
    return buffer;
}

std::string Hex8(uint32_t value) {
    return Hex4(static_cast<uint16_t>(value >> 16)) + Hex4(static_cast<uint16_t>(value));
}

void HexText(uint32_t value, std::string& out) {
    // Leading zero digits are skipped, but never the last one: 0xA05 starts at shift 8 and gives
    // "A05", while 0 stops at shift 0 and gives "0".
    int shift = 28;
    while (shift > 0 && ((value >> shift) & 0xF) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) out += NibbleToHex(value >> shift);
}

std::string HexText(uint32_t value) {
    std::string out;
    HexText(value, out);
    return out;
}

void RegisterText(std::string& out, unsigned number, char letter) {
    out += letter;
    out += std::to_string(number & 31);
}

int16_t SignExtend5(uint16_t value) {
    value &= 0x1F;
    // Bit 4 is the sign: 0x1F becomes 0xFFFF, which is -1, and 0x0F stays 15.
    return static_cast<int16_t>((value & 0x10) ? (value | 0xFFE0) : value);
}

bool IsIdentChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           c == '\'';
}

}  // namespace orv
