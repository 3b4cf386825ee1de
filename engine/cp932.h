// The cp932 byte rules the whole debugger works by: which byte starts a
// two-byte character and which may follow it, how far one character
// reaches, and where a text may be cut without splitting one.
#pragma once

#include <cstddef>
#include <string_view>

namespace orv {

// True when the byte starts a two-byte character.
constexpr bool IsCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// True for a byte that can stand second in a two-byte character.
constexpr bool IsCp932Trail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Bytes of the character at text[i]: 2 for a lead byte with a byte after it,
// else 1 (a lead byte at the very end stands alone).
constexpr std::size_t Cp932CharLength(std::string_view text, std::size_t i) {
    return IsCp932Lead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// The longest prefix of at most limit bytes that does not end inside a
// two-byte character.
constexpr std::string_view Cp932Prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t i = 0;
    while (i < limit) {
        const std::size_t step = IsCp932Lead(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + step > limit) break;
        i += step;
    }
    return text.substr(0, i);
}

}  // namespace orv
