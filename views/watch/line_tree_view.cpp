/*
 * Turns one line tree, Watch or Local, into rows that a list window can draw. CountItems rebuilds
 * the tree and caches the text of its lines; Line and LineText answer from that cache, so they
 * have nothing to give before the first build. LineExpression, Record and Toggle go back to the
 * tree itself with the same item numbers.
 */
#include "views/watch/line_tree_view.h"

#include "engine/errors.h"
#include "engine/session_state.h"
#include "program/watch/line_tree.h"
#include "views/frame/window_kind.h"

namespace orv {

const LineTree& LineTreeView::Tree() const {
    return treeKind_ == LineTreeKind::Watch ? Watch().WatchTree : Watch().LocalTree;
}

LineTreeView::LineTreeView(LineTreeKind kind)
    : views::ListModel(kind == LineTreeKind::Watch ? kWindowWatch : kWindowLocal), treeKind_(kind) {}

uint64_t LineTreeView::CountItems() {
    // The build evaluates expressions with the engine's scanner and error
    // state; a command in progress must find them as it left them.
    InterpState& ip = S().interp;
    const char* savedScan = ip.ScanPointer;
    const uint16_t savedFlag = ErrorFlag();
    const uint16_t savedRadix = ip.Radix;
    if (treeKind_ == LineTreeKind::Local) {
        topItem_ = static_cast<int16_t>(Position().TopItem);
        cursorRow_ = static_cast<int16_t>(Position().CursorRow);
    }
    const int n = treeKind_ == LineTreeKind::Watch ? WatchTreeBuild() : LocalTreeBuild(topItem_, cursorRow_);
    if (treeKind_ == LineTreeKind::Local) {
        // Another function's view comes back as it was left.
        Position().TopItem = topItem_;
        Position().CursorRow = static_cast<uint16_t>(cursorRow_);
    }
    ip.ScanPointer = savedScan;
    ErrorFlag() = savedFlag;
    ip.Radix = savedRadix;
    // Sizing the cache to the new count drops rows of a longer earlier tree, and LineCount and the
    // range checks follow this size.
    lines_.assign(static_cast<size_t>(n), std::string());
    for (int i = 0; i < n; ++i) {
        if (treeKind_ == LineTreeKind::Watch) WatchLineText(lines_[static_cast<size_t>(i)], i);
        else LocalLineText(lines_[static_cast<size_t>(i)], i);
    }
    return static_cast<uint64_t>(n);
}

int LineTreeView::LineText(uint64_t item, std::string& text) {
    if (item >= lines_.size()) {
        text.clear();
        return views::kLineHidden;
    }
    text = lines_[static_cast<size_t>(item)];
    return views::kLineNormal;
}

const std::string& LineTreeView::Line(int item) const {
    // Static because a reference is returned. A reference to a real row points into lines_ and
    // ends with the next CountItems.
    static const std::string empty;
    return item >= 0 && item < LineCount() ? lines_[static_cast<size_t>(item)] : empty;
}

std::string LineTreeView::LineExpression(int item) const {
    std::string text;
    if (item < 0 || item >= LineCount()) return text;
    // The flag is combined with the item number and asks the same function for the expression
    // instead of the display text, so the range check has to come before it.
    if (treeKind_ == LineTreeKind::Watch) WatchLineText(text, item | kLineExpressionItem);
    else LocalLineText(text, item | kLineExpressionItem);
    return text;
}

const LineRecord* LineTreeView::Record(int item) const {
    // The limit is the tree's own count, not the size of the cached text, because the pointer
    // leads into the tree's records.
    if (item < 0 || item >= Tree().LineCount) return nullptr;
    return &Tree().Records[static_cast<size_t>(item)];
}

// The cached rows do not change here; the caller has to refresh after a true result.
bool LineTreeView::Toggle(int item) {
    return (treeKind_ == LineTreeKind::Watch ? WatchLineToggle(1, item) : LocalLineToggle(1, item)) != 0;
}

}  // namespace orv
