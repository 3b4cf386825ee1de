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

// A file of that folder: the folder, a separator unless it ends in one, the
// name. The core's program folder has no separator at its end.
std::string ProgramFilePath(std::string_view directory, std::string_view name);

}  // namespace orv
