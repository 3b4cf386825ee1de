// Walking the register tree by its links: a group's members, a node's parent
// and its place among its siblings; and the text of a node as the tree and
// the register pane's group view show it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orv {

// First child of a group, 0 when none (or not a group).
uint16_t IOFirstChild(uint16_t node);
// The group holding node, 0 at top level; position is the node's place among
// its siblings, from 0.
uint16_t IOParentOf(uint16_t node, uint16_t& position);
// The n-th sibling after node (n = 0: node itself), 0 when the list ends first.
uint16_t IONextSibling(uint16_t node, uint32_t n);

// How FormatIONodeRow lays a node out.
enum IONodeRowMode : int {
    IORowTree = 0,         // a tree row: indented by depth, group marker, help marker
    IORowMember = 1,       // a member row of the group view: no indentation, a group always '+'
    IORowGroupHeader = 2,  // the header of the group view: no indentation, no marker
};

// The longest row text: a window's row buffer holds 512 bytes with the zero.
inline constexpr size_t kIORowTextMax = 511;

// The node's name (or its title while the window shows titles) behind its
// markers, cut at kIORowTextMax bytes; "" for an index without a node. cp932.
std::string FormatIONodeRow(uint16_t node, int mode);

}  // namespace orv
