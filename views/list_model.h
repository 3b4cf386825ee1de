// The window model of a list window (Watch, Memory, Register, Stack, Local,
// Back-trace, Break, History, Inspect, I/O), free of any window library.
//
// A list window shows numbered items, one text line each, under an optional
// header row, with a cursor line, an optional column cursor and a scroll bar
// scaled 0..1000. The model owns everything but the drawing: the item count
// and line texts from the debugger's data, the cursor and scrolling, the
// refresh after a stop, the keys and clicks turned into actions and the
// window's menu commands with their states. A front end (the Qt window side,
// the text-mode program, a test) sets the visible rows and columns, draws
// Row(r) for each row and carries out the actions the model gives.
//
// Item counts are 64-bit: a memory window over the whole 4 GB map with one
// byte per line has 2^32 items.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "views/view_action.h"

namespace orv::views {

// Line attributes a model gives for its lines (anything else is drawn in
// the alternate text colour).
enum LineAttribute : int {
    kLineHidden = -1,     // the row is not drawn
    kLineNormal = 7,
    kLineCursor = 112,
    kLinePc = 96,
    kLineBreakpoint = 15,
    kLineMarked = 32,
};

// Attribute of the cells of a find match in a prepared row (drawn with the
// colours swapped and inverted).
inline constexpr uint8_t kCellMatch = 0xF0;

// One prepared row: cp932 text and one attribute byte per cell, both exactly
// as wide as the row (blanks after the text).
struct RowCells {
    std::string text;
    std::vector<uint8_t> attributes;
    int attribute = kLineNormal;   // the line's attribute; kLineHidden: not drawn
    int textLength = 0;            // bytes of real text before the blanks
};

// One menu command of a window as its menu shows it.
struct MenuCommand {
    uint16_t action = 0;   // the command id
    bool enabled = true;
    bool checked = false;
    std::string text;      // cp932, as the menu shows it
};

// A window's command list, built one entry at a time. A braced list of
// commands came out with a wrong length in the sanitizer build (gcc 12,
// -O0 with AddressSanitizer), so the models build their lists with this.
template <class... Commands>
std::vector<MenuCommand> MenuCommands(Commands&&... commands) {
    std::vector<MenuCommand> list;
    list.reserve(sizeof...(commands));
    (list.push_back(std::forward<Commands>(commands)), ...);
    return list;
}

// Keys a list window takes besides typed characters.
enum class ListKey : uint8_t {
    Up, Down, Left, Right, PageUp, PageDown, Home, Insert, Delete, Enter, Escape,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
};

// Modifier bits as the key mailbox carries them.
inline constexpr int kModShift = 1;
inline constexpr int kModAlt = 8;
inline constexpr int kModCtrl = 16;

// Cursor and scrolling state. The item in row r is TopItem + r; the header
// rows cover items 0 .. HeaderRows-1 while TopItem is 0.
struct ListPosition {
    uint16_t VisibleRows = 1;
    uint16_t HeaderRows = 0;
    uint16_t Columns = 80;
    uint64_t ItemCount = 0;
    int64_t TopItem = 0;
    int64_t PrevTopItem = 0;
    uint16_t CursorRow = 0;
    uint16_t PrevCursorRow = 0;
    uint16_t Column = 0;
    uint16_t ColumnCount = 0;   // 0: no column cursor
    bool Active = false;        // the active window draws its cursor line inverted
    bool QuotePrefix = false;   // ^Q was the last control character
    bool ScrollBarShown = false;
    // Find result: item + 1 to highlight (0 none), the previous one, the match.
    uint64_t MatchItem = 0;
    uint64_t LastMatch = 0;
    uint16_t MatchColumn = 0;
    uint16_t MatchLength = 0;

    uint64_t CursorItem() const { return static_cast<uint64_t>(TopItem) + CursorRow; }
};

class ListModel {
public:
    explicit ListModel(int windowKind) : kind_(windowKind) {}
    virtual ~ListModel() = default;
    ListModel(const ListModel&) = delete;
    ListModel& operator=(const ListModel&) = delete;

    // The window kind (0 Watch ... 10 I/O).
    int Kind() const { return kind_; }
    ListPosition& Position() { return pos_; }
    const ListPosition& Position() const { return pos_; }

    // --- the debugger's data (each kind supplies these) ---------------------------
    // Counts the items from the debugger's data (the refresh after a stop).
    virtual uint64_t CountItems() = 0;
    // The line text of an item (cp932) and its LineAttribute; an item past the
    // end gives kLineHidden.
    virtual int LineText(uint64_t item, std::string& text) = 0;

    // --- the refresh protocol and drawing -----------------------------------------
    // Recounts (with recount) and clamps the cursor and top onto the items.
    void Refresh(bool recount = true);
    // How many refreshes have run: a front end repaints everything after
    // an action that refreshed.
    uint64_t Refreshes() const { return refreshes_; }
    // The row as drawn: text padded with blanks to the columns, attributes
    // for every cell; the cursor line is kLineCursor in the active window.
    RowCells Row(uint16_t row);
    // Sets the visible rows and columns (a resize): the cursor stays on the
    // screen and the items fit when they can.
    void Resize(uint16_t rows, uint16_t columns);

    // --- cursor and scrolling ------------------------------------------------------
    void NextItem();
    // True when the top became 0.
    bool PrevItem();
    void PageDown();
    // True when the top reached 0.
    bool PageUp();
    void ColumnLeft();
    void ColumnRight();
    void GoToTop();
    // The last page; a kind whose count is an estimate shows its real end.
    virtual void GoToBottom();
    // Up and Down: a cursor move, or a scroll at the window's edge (Up
    // recounts once the top reaches 0).
    void LineUp();
    void LineDown();
    // The scroll bar's line arrows: the list moves by one item and the
    // cursor stays on its item; false when the list did not move.
    bool ScrollLineUp();
    bool ScrollLineDown();
    // Shows an item one third down the window (a find result far away).
    void GoToItem(uint64_t item);
    // A find result: the match is highlighted while the window moves to
    // it, then remembered as the previous match.
    void ShowMatch(uint64_t item, uint16_t column, uint16_t length);
    // Rows the window needs at least: the header and two item rows, or all
    // the items when fewer.
    int MinimumRows() const;
    // Moves the cursor to a clicked row inside the item rows.
    void ClickRow(uint16_t row);
    // The scroll bar: position 0..1000 of the top, and a thumb released there.
    int ScrollPosition() const;
    void ScrollToPosition(int perMille);

    // --- input ------------------------------------------------------------------------
    // A key: the base moves the cursor and queues the run keys (F5 go, F8
    // trace, F10 step, Esc break) and frame operations (F1, F2, F4);
    // FunctionKey, InsertKey and DeleteKey give the kinds their own.
    virtual ViewActions Key(ListKey key, int modifiers = 0);
    // A typed character: the WordStar keys (^E ^X ^S ^D ^R ^C ^Q ^F ^L ^O ^B),
    // Enter and Esc; the kinds get the rest through Character.
    virtual ViewActions Char(int ch);
    // Enter or a double click on the cursor item.
    virtual ViewActions SelectItem() { return {}; }

    // --- menu commands ----------------------------------------------------------------
    // The window's own menu with each command's enabled and checked state
    // and text as it stands now.
    virtual std::vector<MenuCommand> Commands() { return {}; }
    // Runs a menu command of Commands().
    virtual ViewActions RunCommand(uint16_t /*action*/) { return {}; }

protected:
    // F1..F10; the base gives F1 maximise, F2 next (Ctrl: previous) window,
    // F4 find (Ctrl: find next), F5 go, F8 trace, F10 step. Kinds override
    // and call the base for the keys they leave alone.
    virtual ViewActions FunctionKey(int n, int modifiers);
    virtual ViewActions InsertKey() { return {}; }
    virtual ViewActions DeleteKey() { return {}; }
    virtual ViewActions Character(int /*ch*/) { return {}; }
    // Asked when a move would pass the last item: a kind whose count is an
    // estimate raises ItemCount when its data goes on, and says so.
    virtual bool MoreItems() { return false; }

private:
    static constexpr int kHistoryKind = 8;
    int kind_;
    ListPosition pos_;
    uint64_t refreshes_ = 0;
};

}  // namespace orv::views
