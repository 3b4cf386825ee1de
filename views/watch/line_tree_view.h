// The list model of the Watch and Local windows: the lines of one line
// tree, their records, and the toggle that opens or closes a line at the
// next refresh. Refresh (after a stop, W or Y) rebuilds the tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program/watch/watch_state.h"
#include "views/list_model.h"

namespace orv {

enum class LineTreeKind { Watch, Local };

class LineTreeView : public views::ListModel {
public:
    explicit LineTreeView(LineTreeKind kind);

    // Rebuilds the tree from the debugger's data; gives the line count.
    uint64_t CountItems() override;
    int LineText(uint64_t item, std::string& text) override;

    int LineCount() const { return static_cast<int>(lines_.size()); }
    const std::string& Line(int item) const;
    // The C expression of the line's object, for inspecting or editing it.
    std::string LineExpression(int item) const;
    const LineRecord* Record(int item) const;
    // Asks for the line to be opened or closed at the next refresh; false
    // when it cannot be.
    bool Toggle(int item);

private:
    const LineTree& Tree() const;
    LineTreeKind treeKind_;
    std::vector<std::string> lines_;
    // The Local window's view of the function shown, kept per function.
    int16_t topItem_ = 0;
    int16_t cursorRow_ = 0;
};

}  // namespace orv
