#include "views/watch/line_tree_view.h"

#include "engine/errors.h"
#include "engine/session_state.h"
#include "program/watch/line_tree.h"

namespace orv {

const LineTree& LineTreeView::Tree() const {
    return kind_ == LineTreeKind::Watch ? Watch().WatchTree : Watch().LocalTree;
}

int LineTreeView::Refresh() {
    // The build evaluates expressions with the engine's scanner and error
    // state; a command in progress must find them as it left them.
    InterpState& ip = S().interp;
    const char* savedScan = ip.ScanPointer;
    const uint16_t savedFlag = ErrorFlag();
    const uint16_t savedRadix = ip.Radix;
    const int n = kind_ == LineTreeKind::Watch ? WatchTreeBuild() : LocalTreeBuild(TopItem, CursorRow);
    ip.ScanPointer = savedScan;
    ErrorFlag() = savedFlag;
    ip.Radix = savedRadix;
    lines_.assign(static_cast<size_t>(n), std::string());
    for (int i = 0; i < n; ++i) {
        if (kind_ == LineTreeKind::Watch) WatchLineText(lines_[static_cast<size_t>(i)], i);
        else LocalLineText(lines_[static_cast<size_t>(i)], i);
    }
    return n;
}

const std::string& LineTreeView::LineText(int item) const {
    static const std::string empty;
    return item >= 0 && item < LineCount() ? lines_[static_cast<size_t>(item)] : empty;
}

std::string LineTreeView::LineExpression(int item) const {
    std::string text;
    if (item < 0 || item >= LineCount()) return text;
    if (kind_ == LineTreeKind::Watch) WatchLineText(text, item | kLineExpressionItem);
    else LocalLineText(text, item | kLineExpressionItem);
    return text;
}

const LineRecord* LineTreeView::Record(int item) const {
    if (item < 0 || item >= Tree().LineCount) return nullptr;
    return &Tree().Records[static_cast<size_t>(item)];
}

bool LineTreeView::Toggle(int item) {
    return (kind_ == LineTreeKind::Watch ? WatchLineToggle(1, item) : LocalLineToggle(1, item)) != 0;
}

}  // namespace orv
