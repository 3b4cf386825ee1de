// State of the console text screen: the cell grid shared by the command and
// code windows, its regions, the output ring of the command output, the
// dirty rectangles the window side paints from, and the row marks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace orv {

inline constexpr int kScreenMaxRows = 160;
inline constexpr int kScreenMaxColumns = 200;
inline constexpr int kScreenRowBytes = kScreenMaxColumns * 2;
inline constexpr int kScreenBytes = kScreenMaxRows * kScreenRowBytes;  // 64,000
inline constexpr int kOutputRingSize = 16384;

// Attributes of a cell.
inline constexpr uint8_t kAttrNormal = 7;
inline constexpr uint8_t kAttrMarkArea = 3;
inline constexpr uint8_t kAttrCursorMark = 48;
inline constexpr uint8_t kAttrBreakpoint = 15;
inline constexpr uint8_t kAttrPcRow = 96;
inline constexpr uint8_t kAttrMarkedRow = 32;

struct RegionSlot {
    uint16_t CursorColumn = 0;
    uint16_t CursorRow = 0;
    uint16_t FirstRow = 0;
    uint16_t EndRow = 0;  // exclusive
};

struct DirtyRect {
    uint16_t Left = 0, Right = 0, Top = 0, Bottom = 0;  // right/bottom exclusive; bottom 0 = clean
};

struct RegionStackEntry {
    uint16_t Region = 0;
    uint16_t Width = 0;
    int16_t Attribute = 7;
};

struct ScreenState {
    std::vector<uint8_t> ScreenCells;   // 160 rows x 200 cells x {char, attr}; empty until allocated
    uint16_t ScreenColumns = 200;
    uint16_t ScreenRows = 20;
    uint16_t RegionWidth = 200;
    uint16_t CodeWindowRows = 10;
    uint16_t CommandWindowRows = 10;
    uint16_t CodeRegionEndRow = 14;

    std::array<RegionSlot, 4> RegionSlots{RegionSlot{0, 0, 0, 0}, RegionSlot{0, 1, 1, 17},
                                          RegionSlot{0, 0, 0, 0}, RegionSlot{0, 0, 0, 160}};
    uint16_t CurrentRegion = 0;
    uint16_t CursorColumn = 0;
    uint16_t CursorRow = 0;
    uint16_t RegionFirstRow = 0;
    uint16_t RegionEndRow = 0;
    uint32_t CursorOffset = 0;

    int16_t TextAttribute = 7;          // -1 while an attribute escape waits for its selector
    int16_t SavedAttribute = 7;
    bool LeadBytePending = false;
    uint8_t PendingLeadByte = 0;

    std::array<RegionStackEntry, 3> ScreenRegionStack{};
    uint16_t RegionStackDepth = 0;

    // Output ring of the command output.
    std::vector<uint8_t> OutputRing;    // 16 KB once allocated
    uint32_t RingOldest = 0;
    uint32_t RingWrite = 0;
    uint32_t RingLastLine = 0;
    bool RingViewFollowsEnd = true;
    uint32_t RingViewPosition = 0;
    uint16_t RingLineCount = 0;
    uint16_t RingViewLines = 0;
    uint16_t OutputScrollPosition = 0;  // 0..1000, last position handed to the scroll bar

    std::array<DirtyRect, 2> DirtyRects{};   // 0 command window, 1 code window

    uint16_t PcRow = 0;
    std::array<uint8_t, kScreenMaxColumns> PcRowAttrs{};
    uint16_t MarkedRow = 0;
    std::array<uint8_t, kScreenMaxColumns> MarkedRowAttrs{};

    uint16_t CodeScrollFlags = 0;
    bool OutputLaidOut = false;

    char* LineCapture = nullptr;        // while set, ring lines are copied here instead of drawn
    uint16_t LineCaptureCount = 0;

    // Reading state of ConsoleLineText between calls from the window side.
    bool LineTextRestart = true;
    uint32_t LineTextPosition = 0;
    int LineTextStartLine = 0;

    // Code area facts the screen needs (kept by the code area).
    bool CodeShowsDisassembly = false;  // the code area shows disassembly (else source)
    bool CodeWindowFocus = false;       // input and cursor keys work in the code window
    uint16_t ActiveWindowKind = 0;      // the text window that gave the last input (11 command, 12/13 code; 0 the one with the input)
    uint16_t CodeCursorRow = 0;
};

ScreenState& Screen();

}  // namespace orv
