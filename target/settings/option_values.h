// The value readers and writers the option kinds share: bit patterns and
// masked values with don't-care digits, 64-bit values, and the text of a
// masked value. Readers work at ScanPointer and report through ErrorFlag.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// "@" and binary digits, X for don't care, up to a comma or the end; without
// "@" the mask is all ones. Gives the value; the mask in mask.
uint16_t ParseBitPattern16(uint16_t& mask);
// The same over 32 bits; without "@" each hex digit may be X.
uint32_t ParseMaskedValue(uint32_t& mask);
// Up to 16 digits: the first (length - 8) the high word, the rest the low.
void ParseMaskedValue64(uint32_t value[2], uint32_t mask[2]);
// Up to 16 hex digits from the right into low and high; without a high word
// the low word is an expression. A bad digit sets ErrorFlag and leaves the
// scanner where it was.
void ParseHex64(uint32_t* high, uint32_t& low);
// n nibbles, X for masked-out nibbles, lower-case hex; "@" and binary when a
// nibble is partly masked.
std::string MaskedValueText(uint32_t value, uint32_t mask, int digits);

}  // namespace orv
