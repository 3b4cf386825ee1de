// How a text window paints the engine's screen cells: the colours of each
// attribute, the runs of equal attribute a row is drawn in (a two-byte
// character never split), and which rows are breakpoint rows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace orv::views {

// Cell attributes of the engine's text screen.
inline constexpr uint8_t kCellNormal = 7;
inline constexpr uint8_t kCellMarkArea = 3;
inline constexpr uint8_t kCellBreakpoint = 15;
inline constexpr uint8_t kCellMarked = 32;
inline constexpr uint8_t kCellCursorMark = 48;
inline constexpr uint8_t kCellPcRow = 96;
inline constexpr uint8_t kCellCursorLine = 112;

// The column whose attribute tells a breakpoint row.
inline constexpr int kBreakpointMarkColumn = 5;

// Colours as 0x00RRGGBB.
struct CellColours {
    uint32_t background = 0;
    uint32_t text = 0;
    // Leading and trailing blanks are filled rather than drawn as text.
    bool fillBlanks = false;
    bool operator==(const CellColours&) const = default;
};

// The colours of an attribute from the window's background, text and
// alternate text colours.
CellColours ColoursOf(uint8_t attribute, uint32_t background, uint32_t text, uint32_t alternate);

struct CellRun {
    int first = 0;
    int end = 0;   // exclusive
    uint8_t attribute = kCellNormal;
    bool operator==(const CellRun&) const = default;
};

// Cuts columns [first, end) of a row into runs of equal attribute. A start
// inside a two-byte character moves to column 0; a run that would end
// between the two bytes of a character takes the second byte along.
std::vector<CellRun> SplitRuns(std::span<const uint8_t> text, std::span<const uint8_t> attributes, int first, int end);

// The row is a breakpoint row: its mark column carries the breakpoint
// attribute.
bool IsBreakpointRow(std::span<const uint8_t> attributes);

}  // namespace orv::views
