// The memo pad's file: "Memo.VQ" in the current folder, unless the engine
// could neither open nor create it at start.
#pragma once

#include <string>
#include <string_view>

namespace orv {

bool MemoFileUsable();

// Replaces the memo's file (a host path, as a file dialog gives it) with
// bytes, whole or not at all: a full disk keeps the old file, and the user
// is told in a box, as for the project file. False when it was not saved.
bool SaveMemoFile(const std::string& path, std::string_view bytes);

}  // namespace orv
