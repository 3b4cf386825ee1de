/*
 * Maps cell attributes to colours and cuts a screen row into runs that can each be drawn with one
 * set of colours. Columns are cp932 byte positions, so the cutting steps over whole characters,
 * and a two-byte character belongs to the run of its first byte.
 */
#include "views/text/screen_cells.h"

#include <algorithm>

#include "engine/cp932.h"

namespace orv::views {

namespace {

// The mask keeps the top byte 0: white 0xFFFFFF becomes 0x000000, not 0xFF000000.
constexpr uint32_t Inverse(uint32_t colour) { return ~colour & 0xFFFFFF; }

// True when column c holds the second byte of a two-byte character.
bool InsideCharacter(std::span<const uint8_t> text, int c) {
    // The scan has to start at column 0, because the second byte of a character can have a value
    // that is also a lead byte.
    int i = 0;
    while (i < c) i += IsCp932Lead(text[static_cast<size_t>(i)]) && i + 1 < static_cast<int>(text.size()) ? 2 : 1;
    return i != c;
}

}  // namespace

CellColours ColoursOf(uint8_t attribute, uint32_t background, uint32_t text, uint32_t alternate) {
    switch (attribute) {
    case kCellMarkArea: return {background, alternate, false};
    case kCellMarked:
    case kCellCursorMark: return {alternate, background, false};
    case kCellPcRow: return {Inverse(background), Inverse(text), false};
    case kCellCursorLine: return {text, background, false};
    default: return {background, text, true};
    }
}

std::vector<CellRun> SplitRuns(std::span<const uint8_t> text, std::span<const uint8_t> attributes, int first, int end) {
    std::vector<CellRun> runs;
    const int width = static_cast<int>(std::min(text.size(), attributes.size()));
    end = std::min(end, width);
    if (first < 0) first = 0;
    if (first < end && InsideCharacter(text, first)) first = 0;
    int c = first;
    while (c < end) {
        const uint8_t attribute = attributes[static_cast<size_t>(c)];
        int i = c;
        // The step can carry i past end: with end 5 and a lead byte in column 4 of a wider row,
        // the run ends at 6.
        while (i < end && (i == c || attributes[static_cast<size_t>(i)] == attribute))
            i += IsCp932Lead(text[static_cast<size_t>(i)]) && i + 1 < width ? 2 : 1;
        i = std::min(i, width);
        runs.push_back({c, i, attribute});
        c = i;
    }
    return runs;
}

bool IsBreakpointRow(std::span<const uint8_t> attributes) {
    // The size test comes first, so a row of five or fewer attributes is not read past its end.
    return attributes.size() > kBreakpointMarkColumn && attributes[kBreakpointMarkColumn] == kCellBreakpoint;
}

}  // namespace orv::views
