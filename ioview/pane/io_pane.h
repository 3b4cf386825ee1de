// The I/O window's register pane as a model without window code.
//
// The pane shows the node selected in the register tree: a register's
// address, value, read and write masks, bit map and decoded fields; a
// group's members; a text register's items. It composes them into a grid of
// 200 x 200 cells (a character plane and an attribute plane), hands the
// window the runs of cells that changed since the last paint, and turns the
// window's clicks and keys into edits of the selected register's value,
// reads and writes of the target, and requests to the window (popups, the
// in-place edit dialog, help, selecting a node in the tree) made through
// IOPaneHost. Values edited here reach the target only by a write.
//
// Cells are grid cells: the window turns a mouse position into one as
// column = x / cell width + scroll column, row = y / cell height + scroll row.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ioview/pane/io_pane_state.h"
#include "resources/string_names.h"

namespace orv {

// Attributes of the attribute plane.
inline constexpr uint8_t kIOAttrNormal = 0;
inline constexpr uint8_t kIOAttrHighlight = 1;  // drawn inverted
inline constexpr uint8_t kIOAttrPressed = 2;    // a button held down, drawn inverted

// Popup item lists are string-table entries (str::); these mark separators
// and greyed items. Choices are numbered 1, 2, ... over the items that are
// not separators; 0 is no choice.
inline constexpr uint16_t kIOMenuSeparator = 0xFFFF;
inline constexpr uint16_t kIOMenuGreyed = 0x8000;

// Choices of the register view's context menu.
enum IOContextChoice : int {
    IOContextHelp = 1,
    IOContextRead = 2,
    IOContextWrite = 3,
    IOContextAddress = 4,
    IOContextData = 5,
    IOContextCopyPage = 6,
    IOContextReload = 7,
};

struct IOCell {
    int Column = 0;
    int Row = 0;
};

// The in-place edit dialog: it lies over the cell, Width columns wide and one
// cell high, holds Text with all of it selected, and takes at most Limit
// bytes (cp932).
struct IOInputRequest {
    IOCell At;
    uint16_t Width = 0;
    std::string Text;
    uint16_t Limit = 0;
};

// The help popup: at the anchor cell measured from the pane's client origin
// (not scrolled), Width x Height cells.
struct IOHelpRequest {
    std::string Caption;           // cp932
    uint32_t HelpOffset = 0;
    IOCell Anchor;
    uint16_t Width = 0;
    uint16_t Height = 0;
};

// What the pane asks of the window.
class IOPaneHost {
public:
    virtual ~IOPaneHost() = default;
    // A popup menu at a cell; the choice number, 0 for none.
    virtual int PopupChoice(IOCell at, const std::vector<uint16_t>& items) = 0;
    // A popup of a flag field's value texts (cp932) with a check mark at
    // checked (-1: none); the index chosen, -1 for none.
    virtual int ChooseFlagValue(IOCell at, const std::vector<std::string>& texts, int checked) = 0;
    // The edit dialog. OK hands the text to confirm, which beeps and gives
    // false for a text it rejects (the dialog then stays open). 1 confirmed,
    // 2 cancelled.
    virtual int InputDialog(const IOInputRequest& request, const std::function<bool(const std::string&)>& confirm) = 0;
    virtual void Beep() = 0;
    virtual void ShowHelp(const IOHelpRequest& request) = 0;
    // Reveal the node in the tree, move the list cursor to it and refresh
    // the window (which selects it through IOPaneSelectNode).
    virtual void SelectTreeNode(uint16_t node) = 0;
    virtual void RefreshWindow() = 0;
    // Page copy: cp932 text, lines ended by CR LF.
    virtual void CopyText(const std::string& text) = 0;
    virtual void MessageBox(std::string_view text, std::string_view caption) = 0;
    // The I/O window's reload of the definition file.
    virtual void ReloadDefinitions() = 0;
};

// --- life -------------------------------------------------------------------------
// Allocates the planes; false (and the pane shows the memory error) when they
// cannot be had.
bool IOPaneCreate();
void IOPaneDestroy();

// --- selection from the tree ----------------------------------------------------------
// The node on the tree's cursor row becomes the pane's: a group shows its
// members; a register or text register gets its field pass, and a register
// newly selected is read from the target (unless it must not be read
// automatically). Run at every paint of the cursor row; the target is read
// only when the selection moves to another node.
void IOPaneSelectNode(uint16_t node);
// Nothing selected (a reload, an empty tree).
void IOPaneClearSelection();

// --- the grid ---------------------------------------------------------------------------
// Builds the grid for the selection.
void IOPaneCompose();
// The character and attribute of a grid cell.
uint8_t IOPaneCharAt(int column, int row);
uint8_t IOPaneAttrAt(int column, int row);
// A grid row's characters, trailing blanks removed (cp932).
std::string IOPaneRowText(int row);
uint16_t IOPaneUsedWidth();
uint16_t IOPaneUsedHeight();

// The text the pane shows in place of the grid: the memory error or the
// definition reader's error (cp932); "" when there is none.
std::string IOPaneErrorText();

// --- painting ---------------------------------------------------------------------------
// A run of changed cells of one attribute, at a visible cell; a two-byte
// character is never split.
struct IOPaneRun {
    int Column = 0;
    int Row = 0;
    uint8_t Attr = kIOAttrNormal;
    std::string Text;              // cp932
};
// The runs that differ from the last paint; the planes then count as painted.
std::vector<IOPaneRun> IOPaneChangedRuns();
// Every cell counts as unpainted (a full paint of an erased pane).
void IOPaneRepaintAll();
// The content moved by scrolling since the last call, in cells; the window
// scrolls its picture by as much before painting the runs.
struct IOPaneShift {
    int Columns = 0;
    int Rows = 0;
};
IOPaneShift IOPaneTakeScrollShift();

// --- size and scrolling -----------------------------------------------------------------
// The pane's visible cells changed: the scroll position is pulled back so the
// grid still fills the pane, the grid is recomposed and fully repainted.
void IOPaneResize(int columns, int rows);
struct IOPaneScrollState {
    int Column = 0;
    int Row = 0;
    int ColumnRange = 0;           // scroll positions run 0 .. range
    int RowRange = 0;
};
IOPaneScrollState IOPaneScrollInfo();
enum class IOScrollAction { LineBack, LineForward, PageBack, PageForward, Start, End, Thumb };
void IOPaneScroll(bool vertical, IOScrollAction action, int thumb = 0);

// --- mouse and keys ---------------------------------------------------------------------------
void IOPaneLButtonDown(IOPaneHost& host, IOCell cell);
void IOPaneLButtonUp(IOPaneHost& host, IOCell cell);
void IOPaneLButtonDblClk(IOPaneHost& host, IOCell cell);
void IOPaneRButtonDown(IOPaneHost& host, IOCell cell);
// True while a pane button holds the mouse.
bool IOPaneCapturing();

enum class IOKey { Up, Down, Left, Right, Enter, Escape, Backspace, Tab, Other };
inline constexpr uint16_t kIOModShift = 1;
inline constexpr uint16_t kIOModCtrl = 16;
// A key while the pane has the focus; false when the pane leaves it to the
// tree's list. Tab without Ctrl toggles the focus whether the pane has it or not.
bool IOPaneKeyDown(IOPaneHost& host, IOKey key, uint16_t modifiers);
// Characters are dropped while the pane has the focus (true); otherwise they
// belong to the list.
bool IOPaneChar();

bool IOPaneHasFocus();
// Sets the focus flag; true when it changed (the window then refreshes).
bool IOPaneSetFocus(bool on);

// --- commands ---------------------------------------------------------------------------------
// RD and WR of the context menu; the changed-value flag goes off when the
// access succeeded.
void IOPaneReadRegister();
void IOPaneWriteRegister();
// The address and data dialogs (confirmed: the new address is read at once).
void IOPaneChangeAddress(IOPaneHost& host);
void IOPaneChangeData(IOPaneHost& host);
// The page as text for the clipboard: (used width) characters and CR LF on
// each of (used height + 1) lines.
void IOPaneCopyPage(IOPaneHost& host);
bool IOPaneValueChanged();

// --- value entry ----------------------------------------------------------------------------------
// The register value's bits under mask, low to high, packed together; and
// the inverse, which marks the value changed when it changes (the target is
// not touched).
uint32_t IOFieldValue(uint32_t mask);
void IOFieldStore(uint32_t mask, uint32_t value);
// Radix, shift and mask of the value entry from a get format such as D:4-7.
void IOGetFormatParse(std::string_view format);
// The edit dialog's check: true when accepted (the entered value is kept);
// a rejected text beeps.
bool IOPaneCheckEntry(IOPaneHost& host, const std::string& text);
uint32_t IOPaneEnteredValue();

}  // namespace orv
