// Conversion between the engine's cp932 bytes and the host's UTF-8, for the
// host's edges: file names, the environment, terminal and window text.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Converts; bytes that do not convert are kept as they are (a name that is
// already plain bytes still reaches the file system), ok tells which.
std::string Cp932ToUtf8(std::string_view text, bool* ok = nullptr);
std::string Utf8ToCp932(std::string_view text, bool* ok = nullptr);

// True when byte starts a two-byte cp932 character.
inline bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The longest prefix of text of at most limit bytes that does not end inside
// a two-byte character.
std::string_view Cp932Prefix(std::string_view text, std::size_t limit);

}  // namespace orv
