// Plain string and memory routines of the engine (NUL-terminated byte texts).
#pragma once

#include <cstdint>

namespace orv {

// Copies src with its NUL; gives the bytes copied including the NUL.
int CopyString(char* dst, const char* src);
// 0 when equal, else the difference of the first differing bytes (unsigned).
int StringCompare(const char* a, const char* b);
// The same with both sides upper-cased.
int StringCompareNoCase(const char* a, const char* b);
void StringAppend(char* dst, const char* src);
int StringLength(const char* text);
// Overlap-safe.
void MoveMemory(const void* src, void* dst, uint32_t n);
void FillMemory(void* dst, uint32_t n, uint8_t byte);
bool IsDigit(int c);
// Decimal digits of a 16-bit value without leading zeros ("0" for zero);
// gives the number of digits.
int DecimalText(char* buffer, uint16_t v);

}  // namespace orv
