// Small helpers over cp932 byte texts used by the symbol store: a two-byte
// character is never split and its second byte is never taken for a
// separator or a letter.
#pragma once

#include <string>
#include <string_view>

#include "engine/cp932.h"

namespace orv {

inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Upper-cases the single-byte characters; two-byte characters stay as they are.
inline std::string UpperSingleBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsCp932Lead(text[i]) && i + 1 < text.size()) {
            out.push_back(text[i]);
            out.push_back(text[++i]);
        } else {
            out.push_back(AsciiUpper(text[i]));
        }
    }
    return out;
}

// The part after the last '/', ':' or '\'.
inline std::string_view FileNamePart(std::string_view path) {
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsCp932Lead(path[i]) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (path[i] == '/' || path[i] == ':' || path[i] == '\\') start = i + 1;
    }
    return path.substr(start);
}

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

}  // namespace orv
