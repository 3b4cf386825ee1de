// The Memory window's model: target memory as dump lines over the mapped
// range that holds the address the user chose, in one unit (byte, word,
// double word, short or long float, ASCII) and radix, with an item cursor
// that moves across a line and scrolls the line sideways.
//
// Line n starts at Start + n x (items x size). Addresses and line counts
// are 64-bit: one byte per line over the whole 4 GB map is 2^32 lines, and
// the tail of a last line that runs past 0xFFFFFFFF shows "????".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "views/list_model.h"

namespace orv::views {

enum MemoryUnit : uint32_t {
    kMemByte = 0,
    kMemWord = 1,
    kMemDouble = 2,
    kMemShortFloat = 3,
    kMemLongFloat = 4,
    kMemAscii = 6,
};

inline constexpr uint8_t kMemHex = 0;
inline constexpr uint8_t kMemDecimal = 3;

// Menu 4097's commands.
enum MemoryCommand : uint16_t {
    kCmdMemByte = 430,
    kCmdMemWord = 431,
    kCmdMemDouble = 432,
    kCmdMemShortFloat = 433,
    kCmdMemLongFloat = 434,
    kCmdMemAscii = 436,
    kCmdMemHex = 437,
    kCmdMemDecimal = 438,
    kCmdMemAddress = 439,
    kCmdMemEnter = 440,
};

inline constexpr uint16_t kMemAddressDialog = 103;
inline constexpr uint16_t kMemEnterDialog = 104;

// Width of the address column: "%08lx " and two blanks, or the address,
// "+", the first shown item's digit and a blank.
inline constexpr int kMemAddressColumn = 11;

// The line descriptor.
struct MemoryLine {
    uint64_t Start = 0;         // address of line 0
    uint8_t Radix = kMemHex;
    uint32_t Items = 16;        // items per line
    uint32_t Size = 1;          // bytes per item
    uint32_t Unit = kMemByte;
    uint32_t Width = 2;         // columns of one item's text
    uint32_t Recompute = 0;     // 2 after a unit or radix change, 1 after an address change

    uint64_t LineBytes() const { return uint64_t{Items} * Size; }
};

class MemoryView : public ListModel {
public:
    MemoryView();

    uint64_t CountItems() override;
    int LineText(uint64_t item, std::string& text) override;
    ViewActions SelectItem() override;
    std::vector<MenuCommand> Commands() override;
    ViewActions RunCommand(uint16_t action) override;

    // Refused (false) while the target runs; the top line keeps its address.
    bool SetUnit(uint32_t unit);
    bool SetRadix(uint8_t radix);
    // Shows address on the top item row (lower when the range ends within
    // the window), cursor on its first item; items 0 keeps the items per
    // line. False (the message reported) when no range holds the address or
    // the items do not fit the unit.
    bool GoToAddress(uint32_t address, uint32_t items);
    // Writes the text's values at address as E would (in the window's unit
    // and radix) and moves the cursor past them. Gives the bytes written, or
    // -1 when the engine refused the change (its message is in the status
    // bar).
    int WriteData(uint32_t address, const std::string& text);
    // A mouse button released over column x of the cursor row: that item
    // becomes the cursor item.
    void ClickColumn(int x);

    // Where the cursor item lies in the row as drawn (columns from the
    // left); false when it is not on the screen. The cursor row of a line
    // wider than the window ends in ">>>".
    bool CursorCells(int& column, int& width);
    uint64_t CursorAddress() const;
    // "%08lX" of the cursor address, and the cursor item's text as shown.
    std::string CursorAddressText() const;
    std::string CursorItemText();

    const MemoryLine& Line() const { return line_; }
    uint64_t LineCount() const { return lineCount_; }
    uint32_t FirstShown() const { return firstShown_; }
    // The message number of the last refusal (0 none); taking it clears it.
    uint16_t TakeMessage();

protected:
    ViewActions FunctionKey(int n, int modifiers) override;
    ViewActions Character(int ch) override;

private:
    // The line as the dump builds it, without the window's edge mark.
    int PlainLineText(uint64_t item, std::string& text);
    void ApplyUnitDefaults();
    bool ChangeFormat(uint32_t unit, uint8_t radix);
    void Refuse(uint16_t message);
    // Column of item i behind the address column, with the middle blank.
    int ItemOffset(uint32_t i) const;
    int Blank() const { return line_.Unit == kMemAscii ? 0 : 1; }
    int VisibleItems() const;
    void KeepCursorVisible();

    MemoryLine line_;
    uint64_t lineCount_ = 0;
    uint32_t firstShown_ = 0;
    uint32_t middle_ = 8;    // the extra blank goes before this item (0: none)
    uint16_t message_ = 0;
};

}  // namespace orv::views
