/*
 * Presents the loaded register definitions as a list of visible tree rows and keeps the register
 * pane in step with the cursor. The constructor copies the project's settings into the store,
 * loads the file and reveals the node kept there; drawing the cursor row later selects its node.
 * Expanding, collapsing or revealing yields a new row count, which goes into ItemCount. Changes to
 * the name choice or width are made in the store first and then copied to the project by
 * SyncProject.
 */
#include "views/io/io_window_model.h"

#include <algorithm>

#include "engine/host/host_text.h"
#include "ioview/io_access.h"
#include "ioview/io_core.h"
#include "ioview/io_reader.h"
#include "ioview/io_state.h"
#include "ioview/io_store.h"
#include "ioview/io_tree_links.h"
#include "views/frame/project_state.h"
#include "views/frame/window_kind.h"

namespace orv::views {

namespace {

// The window reads help lines through a buffer of 200 bytes.
constexpr size_t kHelpLineMax = 199;
// A tree pane width nothing has chosen yet, in average character widths.
constexpr int kDefaultTreeChars = 30;
constexpr int kSplitMarginChars = 5;

IOStoreState& Store() { return IoView().store; }

}  // namespace

IOSplitLimits IOTreeWidthLimits(int clientWidth, int averageCharWidth, int scrollBarWidth) {
    IOSplitLimits limits;
    limits.Minimum = kSplitMarginChars * averageCharWidth;
    limits.Maximum = clientWidth - scrollBarWidth - kSplitMarginChars * averageCharWidth;
    return limits;
}

// With 8-pixel characters a stored 0 asks for 30 * 8 = 240. In an 80-pixel client with a 16-pixel
// scroll bar the limits are 40 and 24; applying the minimum last gives 40, where std::clamp would
// be undefined.
int IOTreeWidthFor(int stored, int clientWidth, int averageCharWidth, int scrollBarWidth) {
    const IOSplitLimits limits = IOTreeWidthLimits(clientWidth, averageCharWidth, scrollBarWidth);
    const int wanted = stored > 0 ? stored : kDefaultTreeChars * averageCharWidth;
    return std::max(limits.Minimum, std::min(wanted, limits.Maximum));
}

std::vector<std::string> IOHelpLines(uint32_t offset, uint16_t lineCount) {
    std::vector<std::string> lines;
    if (offset == 0) return lines;
    GuardedIOHelpSeek(offset);
    uint16_t code = 0;
    uint32_t line = 0;
    // The count bounds the loop whatever the file holds, and a reader error
    // (which makes every further read give nothing) ends it at once.
    while (lines.size() < lineCount) {
        std::string text;
        const int last = GuardedIOHelpNextLine(text, kHelpLineMax);
        uint16_t value = 0;
        // The error is read before the line is stored, so text from a failed read is dropped; a
        // last line is stored before the loop ends.
        code = GuardedIODefErrorState(value, line);
        if (code != 0) break;
        lines.push_back(std::move(text));
        if (last) break;
    }
    return lines;
}

IOWindowModel::IOWindowModel() : ListModel(kWindowIO) {
    // Both values must be in the store before LoadAndReveal, which takes the node to reveal from
    // WindowState.
    Store().WindowState = static_cast<uint16_t>(Project().IOWindowState);
    Store().TreePaneWidth = static_cast<uint16_t>(Project().IOTreePaneWidth);
    LoadAndReveal();
    IOPaneClearSelection();
}

IOWindowModel::~IOWindowModel() {
    IoRunGuarded(false, [] { IODefClose(); });
}

void IOWindowModel::LoadAndReveal() {
    GuardedIODefLoad();
    uint16_t row = 0;
    // The mask leaves just the node number. Tree rows count from 1, so row 7 gives TopItem 6; with
    // row 0 the list starts at the top.
    const uint16_t rows = GuardedIORevealNode(Store().WindowState & kIOWindowNodeMask, row);
    ListPosition& p = Position();
    p.ItemCount = rows != 0 ? rows : GuardedIOVisibleRowCount();
    p.TopItem = row != 0 ? row - 1 : 0;
    p.PrevTopItem = p.TopItem;
    p.CursorRow = 0;
    p.PrevCursorRow = 0;
}

void IOWindowModel::SyncProject() const {
    Project().IOWindowState = Store().WindowState;
    Project().IOTreePaneWidth = Store().TreePaneWidth;
}

uint64_t IOWindowModel::CountItems() { return GuardedIOVisibleRowCount(); }

// Item 0xFFFE is the last one looked up; its tree row, 0xFFFF, still fits 16 bits.
uint16_t IOWindowModel::NodeOfRow(uint64_t item) const {
    if (item >= 0xFFFF) return 0;
    uint16_t index = 0;
    return GuardedIORowNode(static_cast<uint32_t>(item + 1), index) ? index : 0;
}

int IOWindowModel::LineText(uint64_t item, std::string& text) {
    text.clear();
    if (item >= Position().ItemCount) return kLineHidden;
    text = FormatIONodeRow(NodeOfRow(item), IORowTree);
    return kLineNormal;
}

RowCells IOWindowModel::PrepareRow(uint16_t row) {
    RowCells cells = Row(row);
    if (row == Position().CursorRow) SelectOnCursorRow();
    return cells;
}

void IOWindowModel::SelectOnCursorRow() {
    const ListPosition& p = Position();
    if (p.ItemCount == 0) {
        // Cleared only when something is selected, so repainting an empty tree does not clear
        // again and again.
        if (IoView().pane.Selection != kIOSelectNone) IOPaneClearSelection();
        return;
    }
    const uint16_t node = NodeOfRow(p.CursorItem());
    if (node == 0) return;
    IOPaneSelectNode(node);
    SyncProject();
}

ViewActions IOWindowModel::SelectRow(uint16_t row) {
    ListPosition& p = Position();
    const uint64_t item = static_cast<uint64_t>(p.TopItem) + row;
    if (p.ItemCount == 0 || item >= p.ItemCount) return {};
    const uint16_t node = NodeOfRow(item);
    const IONode* n = node ? GuardedIONodeRecord(node) : nullptr;
    // Plain registers and failed lookups end here; only groups open or close.
    if (!n || !(n->Flags & kIONodeGroup)) return {};
    const uint32_t treeRow = static_cast<uint32_t>(item + 1);
    p.ItemCount = n->Collapsed ? GuardedIOExpandRow(treeRow) : GuardedIOCollapseRow(treeRow);
    Refresh(true);
    return {};
}

ViewActions IOWindowModel::SelectItem() { return SelectRow(Position().CursorRow); }

bool IOWindowModel::ShowsTitles() const { return (Store().WindowState & kIOWindowShowTitles) != 0; }

bool IOWindowModel::NodeHelp(IOHelpRequest& request) const {
    const IONode& node = SelectedIONode();
    if (IoView().pane.Selection == kIOSelectNone || node.HelpOffset == 0) return false;
    request.Caption = GuardedIOStringText(ShowsTitles() ? node.Title : node.Name);
    request.HelpOffset = node.HelpOffset;
    request.Anchor = {node.HelpAnchorColumn, node.HelpAnchorRow};
    request.Width = static_cast<uint16_t>(node.HelpWidth + 1);
    request.Height = static_cast<uint16_t>(node.HelpLineCount + 1);
    return true;
}

std::vector<MenuCommand> IOWindowModel::Commands() {
    IOHelpRequest help;
    const bool titles = ShowsTitles();
    return MenuCommands(
        MenuCommand{kCmIOShowNames, true, !titles, Utf8ToCp932("略称(&N)")},
        MenuCommand{kCmIOShowTitles, true, titles, Utf8ToCp932("名称(&T)")},
        MenuCommand{},
        MenuCommand{kCmIOShowHelp, NodeHelp(help), false, std::string(IoStringEntry(str::kMenuShowDescription))},
        MenuCommand{},
        MenuCommand{kCmIOReload, true, false, std::string(IoStringEntry(str::kMenuLoadDefinitions))}
    );
}

ViewActions IOWindowModel::RunCommand(uint16_t action) {
    switch (action) {
    case kCmIOShowNames:
    case kCmIOShowTitles:
        // XOR flips the flag, so the comparison is needed: choosing the entry already in force
        // must not switch to the other.
        if (ShowsTitles() != (action == kCmIOShowTitles)) {
            Store().WindowState ^= kIOWindowShowTitles;
            SyncProject();
            Refresh(true);
        }
        break;
    case kCmIOReload:
        // The selection is cleared after the load, since a node number from the earlier load may
        // stand for another node now.
        LoadAndReveal();
        IOPaneClearSelection();
        IOPaneRepaintAll();
        Refresh(true);
        break;
    default: break;
    }
    return {};
}

uint32_t IOWindowModel::FindLineCount() const { return static_cast<uint32_t>(IONodeCount()) + 1; }

// A row without a node counts as 0: a downward search then starts at node 1, and an upward one
// gives -1, as it does from node 1.
int64_t IOWindowModel::FindStartLine(bool downwards) const {
    const int64_t node = NodeOfRow(Position().CursorItem());
    if (downwards) return node + 1;
    return node <= 1 ? -1 : node - 1;
}

// Works by node number, not by row, so nodes inside closed groups are found too.
std::string IOWindowModel::FindLineText(uint32_t node) const {
    if (node == 0 || node > IONodeCount()) return {};
    return FormatIONodeRow(static_cast<uint16_t>(node), IORowTree);
}

void IOWindowModel::RevealFoundNode(uint32_t node) {
    uint16_t row = 0;
    const uint16_t rows = GuardedIORevealNode(node, row);
    if (rows == 0 || row == 0) return;
    // Revealing can open groups and add rows, so the new count is set before GoToItem moves to the
    // item.
    Position().ItemCount = rows;
    GoToItem(row - 1u);
}

int IOWindowModel::StoredTreeWidth() const { return Store().TreePaneWidth; }

// The stored width has 16 bits: 70000 becomes 65535, and -5 becomes 0, which IOTreeWidthFor takes
// as nothing stored.
void IOWindowModel::StoreTreeWidth(int width) {
    Store().TreePaneWidth = static_cast<uint16_t>(std::clamp(width, 0, 0xFFFF));
    SyncProject();
}

}  // namespace orv::views
