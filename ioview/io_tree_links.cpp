#include "ioview/io_tree_links.h"

#include "engine/cp932.h"
#include "ioview/io_access.h"
#include "ioview/io_state.h"
#include "ioview/io_store.h"

namespace orv {

namespace {

// A node of the file loaded now; null for an index outside it.
const IONode* Node(uint16_t index) {
    if (index == 0 || index > IONodeCount()) return nullptr;
    return GuardedIONodeRecord(index);
}

}  // namespace

uint16_t IOFirstChild(uint16_t node) {
    const IONode* n = Node(node);
    return n && (n->Flags & kIONodeGroup) ? n->FirstChild : 0;
}

uint16_t IOParentOf(uint16_t node, uint16_t& position) {
    position = 0;
    uint16_t current = node;
    // Back links lead to the previous sibling, and from a first child to
    // its parent; a malformed file cannot make this go round for ever.
    for (uint32_t steps = 0; steps <= IONodeCount(); ++steps) {
        const IONode* n = Node(current);
        if (!n || n->BackLink == 0) return 0;
        const IONode* back = Node(n->BackLink);
        if (!back) return 0;
        if (back->NextSibling != current) return n->BackLink;
        ++position;
        current = n->BackLink;
    }
    return 0;
}

uint16_t IONextSibling(uint16_t node, uint32_t n) {
    uint16_t current = Node(node) ? node : 0;
    for (uint32_t i = 0; i < n && current != 0; ++i) current = Node(current)->NextSibling;
    return Node(current) ? current : 0;
}

std::string FormatIONodeRow(uint16_t node, int mode) {
    const IONode* n = Node(node);
    if (!n) return {};
    const bool titles = (IoView().store.WindowState & kIOWindowShowTitles) != 0;
    const size_t depth = mode == IORowTree ? n->Depth : 0;
    std::string row(3 + 2 * depth, ' ');
    const bool group = (n->Flags & kIONodeGroup) != 0;
    if (group && mode != IORowGroupHeader) row[1 + 2 * depth] = mode == IORowMember || n->Collapsed ? '+' : '-';
    if (mode == IORowTree && n->HelpOffset != 0) row[group ? 2 * depth : 2 + 2 * depth] = '*';
    row += GuardedIOStringText(titles ? n->Title : n->Name);
    // A window draws a row from a buffer of kIORowTextMax bytes: a deep node
    // with a long title is cut there (a two-byte character is kept whole).
    if (row.size() > kIORowTextMax) row.resize(Cp932Prefix(row, kIORowTextMax).size());
    return row;
}

}  // namespace orv
