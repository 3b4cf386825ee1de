// The I/O window as a model without window code: the register tree of the
// loaded definition file as a list, one row per visible node, beside the
// register pane (ioview/pane/io_pane.h) that shows the node on the cursor
// row.
//
// The pane follows the tree's cursor: preparing the cursor row for drawing
// (PrepareRow) makes its node the pane's selection, and a register newly
// selected is read from the target there. Find's line texts (FindLineText)
// never select or read anything.
//
// List item i is tree row i + 1. The names/titles choice and the node last
// selected (IOWindowState) and the tree pane's width (IOTreePaneWidth) are
// kept in the project file's "OptWin Status" line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ioview/pane/io_pane.h"
#include "views/list_model.h"

namespace orv::views {

// Commands of the I/O window's menu (menu 4106).
enum IOWindowCommand : uint16_t {
    kCmIOShowNames = 499,
    kCmIOShowTitles = 500,
    kCmIOShowHelp = 501,
    kCmIOReload = 502,
};

// Where the tree ends and the register pane starts.
struct IOSplitLimits {
    int Minimum = 0;   // 5 average character widths from the left edge
    int Maximum = 0;   // scroll-bar width + 5 average character widths from the right edge
};
IOSplitLimits IOTreeWidthLimits(int clientWidth, int averageCharWidth, int scrollBarWidth);
// The tree width laid out for a stored width: 0 (nothing stored yet, a fresh
// project file) gives about 30 character widths; any width is clamped to the
// limits (the left limit wins when the window is too narrow for both).
int IOTreeWidthFor(int stored, int clientWidth, int averageCharWidth, int scrollBarWidth);

// The lines of a help text at offset: at most lineCount lines, fewer when a
// reader error stands or the text ends first. cp932, each at most 199 bytes.
std::vector<std::string> IOHelpLines(uint32_t offset, uint16_t lineCount);

class IOWindowModel : public ListModel {
public:
    // Loads the definition file and shows the node selected last at the top.
    IOWindowModel();
    // Closes the definition file and deletes its temporary file.
    ~IOWindowModel() override;

    uint64_t CountItems() override;
    // A tree row's text (cp932); kLineHidden past the rows. Selects nothing.
    int LineText(uint64_t item, std::string& text) override;

    // The row as drawn; on the cursor row its node becomes the register
    // pane's selection (an empty tree clears it). The window repaints the
    // pane after its rows.
    RowCells PrepareRow(uint16_t row);
    // What preparing the cursor row does besides its text: its node becomes
    // the pane's selection.
    void SelectOnCursorRow();

    // Enter: the group on the cursor row opens or closes.
    ViewActions SelectItem() override;
    // A double click on a visible row.
    ViewActions SelectRow(uint16_t row);

    std::vector<MenuCommand> Commands() override;
    ViewActions RunCommand(uint16_t action) override;

    // What menu 501 shows: the selected node's help at its anchor cell (in
    // the pane's cell size from the window's client origin). False when
    // the command is disabled.
    bool NodeHelp(IOHelpRequest& request) const;

    bool ShowsTitles() const;
    // The node on a list item, 0 when none.
    uint16_t NodeOfRow(uint64_t item) const;

    // --- find over the register store ---------------------------------------
    // Lines are node indices 1 .. FindLineCount() - 1 of the file loaded now.
    uint32_t FindLineCount() const;
    // The line a search starts from: the cursor item's node, moved one node
    // in the search direction; -1 when a backward search has nowhere to go.
    int64_t FindStartLine(bool downwards) const;
    // A node's text as the tree shows it; "" for an index without a node.
    std::string FindLineText(uint32_t node) const;
    // A match: the node is revealed in its groups and the cursor put on it.
    void RevealFoundNode(uint32_t node);

    // --- the tree pane's width ------------------------------------------------
    int StoredTreeWidth() const;
    // The end of a drag of the divider: kept for the next start.
    void StoreTreeWidth(int width);

private:
    // Loads the file and puts the node kept in IOWindowState on the top row.
    void LoadAndReveal();
    // IOWindowState and IOTreePaneWidth go to the project file as they change.
    void SyncProject() const;
};

}  // namespace orv::views
