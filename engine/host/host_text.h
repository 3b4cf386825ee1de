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

}  // namespace orv
