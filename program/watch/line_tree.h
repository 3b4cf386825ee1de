// The Watch and Local line trees: the lines those windows show, each
// pointer, structure or array line openable to any depth, the open lines
// kept by position from one rebuild to the next.
#pragma once

#include <cstdint>
#include <string>

#include "program/expr/expr_state.h"
#include "program/watch/watch_state.h"

namespace orv {

// An item with this bit asks a text getter for the line's expression.
inline constexpr int kLineExpressionItem = 0x8000;

// Rebuilds the Watch tree; gives the line count.
int WatchTreeBuild();
void WatchLineText(std::string& text, int item);
int WatchLineToggle(int request, int item);
// Takes watch n's lines (its own and its children's) out of the tree.
void WatchRemoveLines(int n);

// Rebuilds the Local tree for the function at the program counter. The
// window's top item and cursor row go in; when the function changed they
// come back as that function's view was last left (or 0 and the row of a
// function without saved state).
int LocalTreeBuild(int16_t& topItem, int16_t& cursorRow);
void LocalLineText(std::string& text, int item);
int LocalLineToggle(int request, int item);

// Request 0: the line's flags. Otherwise 1 when a toggle was requested (an
// expandable line that is not stale, or a stale one that is expanded).
int LineRequestToggle(LineRecord& record, int request);

// One local line into the tree being built; 0 (the listing goes on).
int TreeVariableLine(const ExprValue& value, const std::string& name);

}  // namespace orv
