// Whole-file reads and writes for the settings files the host keeps (the
// project file): read it whole whatever its size, and replace it so that a
// failed or interrupted write never leaves it truncated or missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// The bytes of a file (cp932 name, found as the file routines find names);
// nullopt when it cannot be opened or read, or when it holds more than
// maxBytes (found before anything is read).
std::optional<std::string> ReadWholeFile(std::string_view name, std::size_t maxBytes = SIZE_MAX);

// Writes bytes to a temporary file in the same folder, flushes it to the
// disk and renames it over name; a symbolic link keeps pointing at its
// target, which is the file replaced. On any failure the old file stays as
// it was and the temporary file is removed. writeStep (for tests) stands for
// the write of the bytes into the open temporary file.
// A name that leads to something other than a regular file (a folder, a
// pipe, a device) is refused.
using WriteStep = std::function<bool(int fd, std::string_view bytes)>;
bool WriteFileAtomically(std::string_view name, std::string_view bytes, const WriteStep& writeStep = {});
// The same for a host path (UTF-8) as a file dialog gives it.
bool WriteHostFileAtomically(const std::string& path, std::string_view bytes, const WriteStep& writeStep = {});

}  // namespace orv
