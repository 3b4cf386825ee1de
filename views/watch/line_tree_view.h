// The model of the Watch and Local windows, drawn by any front end: the
// lines of one tree, their records, and the toggle of a line. Refresh runs
// the engine's tree build from the window side (after a stop, W or Y).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program/watch/watch_state.h"

namespace orv {

enum class LineTreeKind { Watch, Local };

class LineTreeView {
public:
    explicit LineTreeView(LineTreeKind kind) : kind_(kind) {}

    // Rebuilds the tree; gives the line count.
    int Refresh();
    int LineCount() const { return static_cast<int>(lines_.size()); }
    const std::string& LineText(int item) const;
    // The C expression of the line's object, for inspecting or editing it.
    std::string LineExpression(int item) const;
    const LineRecord* Record(int item) const;
    // Asks for the line to be opened or closed at the next Refresh; false
    // when it cannot be.
    bool Toggle(int item);

    // The Local window's top item and cursor row, kept per function.
    int16_t TopItem = 0;
    int16_t CursorRow = 0;

private:
    const LineTree& Tree() const;
    LineTreeKind kind_;
    std::vector<std::string> lines_;
};

}  // namespace orv
