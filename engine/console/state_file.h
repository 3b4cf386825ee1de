// The state file "ZVQV831Q.DAT": the history ring, the function-key texts and
// the evaluator's #define entries, carried from one run to the next.
#pragma once

#include <string>
#include <vector>

namespace orv {

inline constexpr const char* kStateFileName = "ZVQV831Q.DAT";
// The save's work file in the same folder, renamed over the state file once
// it is complete.
inline constexpr const char* kStateTempName = "ZVQV831Q.$$$";
inline constexpr const char* kMemoFileName = "Memo.VQ";

void StateFileLoad();
// A save that cannot be completed reports the disk-full message and keeps
// the previous file; one whose file cannot be created is lost silently.
void StateFileSave();

// The #define table lives with the expression evaluator; until it exists the
// state file keeps the texts here. The evaluator installs accessors that give
// its entries ("name value" texts, front to first free) and take them back.
using DefineTextsGetter = std::vector<std::string> (*)();
using DefineTextsSetter = void (*)(const std::vector<std::string>& texts);
void SetDefineTableAccess(DefineTextsGetter get, DefineTextsSetter set);

// The source reader's files and buffered text are closed before the state
// file is read or written (they share a scratch buffer in the design); the
// source-file module installs its close routine here.
using CloseSourceFilesFn = void (*)();
CloseSourceFilesFn& CloseSourceFilesHook();

}  // namespace orv
