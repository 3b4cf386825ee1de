// Reading what the text-mode program printed for a script through a pipe.
#pragma once

#include <string>

namespace orv::testing {

// The text from the echo of a command line up to the next prompt.
inline std::string OutputAfter(const std::string& out, const std::string& command) {
    const size_t at = out.find(">" + command + "\n");
    if (at == std::string::npos) return {};
    const size_t from = at + command.size() + 2;
    const size_t to = out.find("\n>", from);
    return out.substr(from, to == std::string::npos ? std::string::npos : to - from + 1);
}

}  // namespace orv::testing
