// The watch list: up to 16 watched C expressions or memory lines, the W and
// Y commands, and the text of one watch line.
#pragma once

#include <string>

#include "program/watch/watch_state.h"

namespace orv {

inline constexpr int kWatchFromCommand = 0;
inline constexpr int kWatchFromSelection = 1;
inline constexpr int kWatchFromText = 2;

// W: "W ?expression" or "W" with the D command's arguments.
void WatchCommand();
// Y: "Y *" or a list of 1-based watch numbers.
void WatchDeleteCommand();

// 0 added, 1 not added. Only the W command (source 0) reports why; the
// text is the argument (source 0), the selected word (1) or a given text (2).
int WatchAdd(int source, const std::string& text);

// The line of watch n (0-based): 1 shown; 0 when n is not a watch or its
// expression did not evaluate with its type.
int WatchLineFormat(std::string& line, int n);
// The expression text of an expression watch, else "".
std::string WatchExpression(int n);

void WatchRemove(int n);
void WatchRemoveAll();

}  // namespace orv
