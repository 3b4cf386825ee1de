// Small text helpers shared by the whole program: upper-case hexadecimal
// digits, four-digit halfwords, register names and the 5-bit sign extension
// of V830 immediates.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// "0".."9", "A".."F" for the low 4 bits of n.
char NibbleToHex(unsigned n);

// The same digit for the low nibble of the low byte.
char HexDigitChar(unsigned n);

// Writes a 16-bit value as exactly four upper-case hex digits and a zero
// byte; the buffer must hold five bytes.
void PutHex4(char* buffer, uint16_t value);

// The four-digit form as a string ("00AF").
std::string Hex4(uint16_t value);

// The eight-digit form of a 32-bit value ("0000A000").
std::string Hex8(uint32_t value);

// Appends a 32-bit value in upper-case hex without leading zeros (at least
// one digit, no terminating zero).
void HexText(uint32_t value, std::string& out);
std::string HexText(uint32_t value);

// Appends the letter and the decimal register number 0-31 ("r12").
void RegisterText(std::string& out, unsigned number, char letter);

// The low 5 bits of a value as a signed number, -16 to 15.
int16_t SignExtend5(uint16_t value);

// True for a letter, digit, '_' or '\''.
bool IsIdentChar(unsigned char c);

}  // namespace orv
