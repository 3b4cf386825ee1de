// The folder of the program's own file, where its help, device and I/O
// definition files are found.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// The path (cp932) cut behind its last '\', '/' or ':', so that it ends in
// its separator; never cut at the second byte of a two-byte character. ""
// when the path holds no separator.
std::string ProgramDirectoryOf(std::string_view programPath);

}  // namespace orv
