// State of the I/O window's register pane: its character grid with the
// planes as last painted, scrolling, the value being edited, and the view
// state that the tree and the pane share (what is selected, the pane focus,
// the member cursor of the group view).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace orv {

inline constexpr int kIOPaneColumns = 200;
inline constexpr int kIOPaneRows = 200;
inline constexpr size_t kIOPaneCells = static_cast<size_t>(kIOPaneColumns) * kIOPaneRows;

// What the pane shows.
inline constexpr uint16_t kIOSelectNone = 0;
inline constexpr uint16_t kIOSelectRegister = 1;  // a register or a text register
inline constexpr uint16_t kIOSelectGroup = 2;
inline constexpr uint16_t kIONoGroupShown = 0x8000;

// The mouse button held down on a pane button.
inline constexpr uint16_t kIOCaptureNone = 0;
inline constexpr uint16_t kIOCaptureRead = 1;
inline constexpr uint16_t kIOCaptureWrite = 2;

// Entry radix bit: the dialog edits a text item, whose number is in the low bits.
inline constexpr uint16_t kIOEntryTextItem = 0x8000;

struct IOPanePlanes {
    std::array<uint8_t, kIOPaneCells> Chars{};
    std::array<uint8_t, kIOPaneCells> Attrs{};
    // As last painted, by visible cell (not by grid cell): scrolling shifts
    // them with the picture, so that only the cells scrolled in differ.
    std::array<uint8_t, kIOPaneCells> PaintedChars{};
    std::array<uint8_t, kIOPaneCells> PaintedAttrs{};
};

struct IOPaneState {
    std::unique_ptr<IOPanePlanes> Planes;

    // The extent written by the composition since the last reset.
    uint16_t UsedWidth = 1;
    uint16_t UsedHeight = 1;
    // The grid cell at the pane's top-left corner, and how many cells show.
    uint16_t ScrollColumn = 0;
    uint16_t ScrollRow = 0;
    uint16_t VisibleColumns = 0;
    uint16_t VisibleRows = 0;
    // Scrolling not yet handed to the window (cells; positive: content moved up/left).
    int PendingShiftColumns = 0;
    int PendingShiftRows = 0;

    uint16_t ChangedValue = 0;     // edited by the user, not yet written or read back
    bool ReadPressed = false;
    bool WritePressed = false;
    uint16_t Capture = kIOCaptureNone;

    // The value-entry check of the edit dialog.
    uint16_t EntryRadix = 16;
    uint16_t EntryShift = 0;
    uint32_t EntryMask = 0xFFFFFFFF;
    uint32_t EnteredValue = 0;

    // Set only while a page copy composes into its text block.
    bool Copying = false;
    std::string CopyBlock;
    uint16_t CopyLineWidth = 0;
    uint16_t CopyLines = 0;

    uint16_t LastKeyResult = 0;

    // The view state shared with the tree.
    uint16_t Selection = kIOSelectNone;
    uint16_t ShownGroup = kIONoGroupShown;
    uint16_t PaneFocus = 0;        // the keyboard works in the pane
    uint16_t AllocError = 0;       // the planes could not be allocated
    uint16_t MemberCursor = 1;     // group view: highlighted member row, from 1
    uint16_t MemberCount = 0;
    uint16_t MemberNode = 0;       // node under the member cursor
};

}  // namespace orv
