// The value syntax of the project file's key lines: single numbers and
// bracketed lists of numbers separated by ','.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

// Digits 0-9 and, above radix 10, letters of either case for the digits
// above 9; stops at the first other character and leaves p there. Reading no
// digit sets error. The value wraps at 32 bits.
uint32_t ParseNumber(const char*& p, int radix, bool& error);

// Results of ParseLayoutValues besides the count of numbers.
inline constexpr int kLayoutValuesBadNumber = -1;
inline constexpr int kLayoutValuesUnclosed = -2;
// A list holds at most nine numbers: the tenth without the closing bracket
// ends the read.
inline constexpr int kLayoutValuesMax = 9;

using LayoutValues = std::array<int32_t, kLayoutValuesMax + 1>;

// Skips one leading ','; then reads either a single decimal number with an
// optional '-' directly before it, or such numbers separated by ',' between
// '[' and ']'. Gives the count of numbers read into values, or one of the
// two results above. p ends behind what was read.
int ParseLayoutValues(const char*& p, LayoutValues& values);

}  // namespace orv
