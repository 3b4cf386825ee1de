// The state file "ZVQV831Q.DAT": the history ring, the function-key texts and
// the evaluator's #define entries, carried from one run to the next.
#pragma once

#include <string>
#include <vector>

namespace orv {

inline constexpr const char* kStateFileName = "ZVQV831Q.DAT";
inline constexpr const char* kMemoFileName = "Memo.VQ";

void StateFileLoad();
// A save that cannot be completed reports the disk-full message, one whose
// file cannot be created (or replaced) the file message; both keep the
// previous file.
void StateFileSave();

}  // namespace orv
