// Put formats of value fields: a definition file gives a printf-like format
// for a field's value. It is applied by a formatter of our own that knows one
// integer conversion and clips every width, so a format from the file can
// never read arguments that are not there or write past the value's text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// The longest text a put format gives.
inline constexpr size_t kIOPutTextMax = 31;

// A put format as the store keeps it: an 'l' behind the first '%' and the
// digits that follow it, and an 'x' right behind made 'X' (%4x -> %4lX).
std::string IOPutFormatStored(std::string_view written);

// The field value formatted: literal text is copied, the first conversion
// (d i u o x X, with the flags - 0 + blank #, a width and a precision;
// l and h are ignored) formats the value, '%%' is '%', anything else is
// copied as text. At most kIOPutTextMax characters.
std::string IOFormatPut(std::string_view format, uint32_t value);

// The base in which a put format shows the value: 10 (d i u), 8 (o) or 16
// (x X); 0 when it makes no conversion.
int IOPutFormatRadix(std::string_view format);

}  // namespace orv
