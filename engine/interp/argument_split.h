// Splitting a command line into its arguments, as a pure function.
#pragma once

#include <string>
#include <vector>

namespace orv {

struct SplitResult {
    std::vector<std::string> args;  // at most 40
    bool unsplit = false;           // '*' comment or a lone ',': not split
    int error = 0;                  // message number of a format error (msg::kBadFormat)
    bool openQuote = false;         // the error is a single quote the line never closes
};

SplitResult SplitCommandLine(const std::string& line);

}  // namespace orv
