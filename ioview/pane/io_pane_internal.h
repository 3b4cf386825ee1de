// Shared by the register pane's files: the pane's state, the selected
// register's fields, the grid writer and the positions of the layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ioview/io_store_state.h"
#include "ioview/pane/io_pane.h"

namespace orv {

IOPaneState& Pane();

// --- the selected register ------------------------------------------------------
IONode& Sel();
bool SelIsTextRegister();
bool SelNotRead();
// Field records of the selected register's last field pass.
uint16_t SelFieldCount();
IOField* SelField(uint32_t index);
const IOValue* SelValue(uint32_t index);
// The current field of a register (a flag or value field), null when none.
IOField* SelCurrentField();
// The text item record of a text register's current item when it is a str item.
IOField* SelCurrentStrItem();

// --- layout of the register view ----------------------------------------------------
inline constexpr int kIOAddressColumn = 11;
inline constexpr int kIOWriteColumn = 22;
inline constexpr int kIOReadColumn = 26;
inline constexpr int kIOBitLabelColumn = 31;
inline constexpr int kIOBitColumn = 37;
inline constexpr int kIOFieldNameColumn = 2;
inline constexpr int kIOGroupMemberColumn = 3;
// Where a field's " : " and its value stand, past the extra name width.
int FieldColonColumn();
int FieldValueColumn();
// Bits of the register and the column of a bit (a blank column before
// every lower group of four); the bit at a column, -1 for a gap or outside.
int SelBitCount();
int BitColumn(int bit);
int BitAtColumn(int column);
// A value in upper-case hexadecimal, digits wide (at most 8).
std::string HexDigits(uint32_t value, int digits);
// What a flag or value field shows: its value's text, "RFU/設定禁止" for a
// flag value without text, "???" while the register is not read.
std::string FieldShownText(const IOField& f);
// The value record whose value the flag field holds, f.EndValue for none.
uint16_t MatchingValue(const IOField& f);

// --- the grid ---------------------------------------------------------------------------
bool PanePlanesReady();
void ClearPlanes();
// Writes text at a grid cell (clipped at the grid, never past it, a two-byte
// character never cut); during a page copy into the copy block instead.
void PutText(int column, int row, std::string_view text, uint8_t attr = kIOAttrNormal);
// The used extent back to one cell and the scroll position to the origin.
void ResetExtent();
// Scrolls just enough to show width cells from a cell.
void ScrollToShow(int column, int row, int width);

// --- hit testing -----------------------------------------------------------------------------
struct IOPaneHit {
    enum HitKind {
        None,
        Member,        // group view: Index is the member row (1..)
        TextItem,      // Index is the str item's field
        Bit,           // Index is the bit; Field the field holding it (-1 none)
        ReadButton,
        WriteButton,
        Address,
        Data,
        FieldName,     // Field
        FlagSValue,    // Field, Index the value record
        FlagText,      // Field
        ValueText,     // Field
    };
    HitKind Kind = None;
    int Index = -1;
    int Field = -1;
};
IOPaneHit IOPaneHitTest(IOCell cell);

// --- edits --------------------------------------------------------------------------------------
// The dialogs over a value field and a text item.
void EditValueField(IOPaneHost& host, uint16_t field);
void EditTextItem(IOPaneHost& host, uint16_t field);
// The flag chooser over a flag field; the chosen value is stored.
void ChooseFlag(IOPaneHost& host, uint16_t field, IOCell at);
// The field's value becomes value and the register counts as read.
void StoreFieldValue(const IOField& f, uint32_t value);
// The help popup of the current field.
void ShowFieldHelp(IOPaneHost& host);

}  // namespace orv
