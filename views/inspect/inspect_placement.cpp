/*
 * Computes the rectangles of Inspect windows, from the number of rows when one opens and from the
 * change in rows later. Both results pass through KeepInside, which shifts a window but keeps its
 * size, so one larger than the client sits at the origin and extends past the far edge.
 */
#include "views/inspect/inspect_placement.h"

#include <algorithm>

namespace orv::views {

namespace {

// Moves the rectangle left and up into the client, never past its origin.
WindowRect KeepInside(const InspectMetrics& m, WindowRect r) {
    const int dx = std::max(0, r.Right - m.clientWidth);
    const int dy = std::max(0, r.Bottom - m.clientHeight);
    const int left = std::max(0, r.Left - dx);
    const int top = std::max(0, r.Top - dy);
    return {left, top, left + r.Width(), top + r.Height()};
}

}  // namespace

WindowRect PlaceInspectWindow(const InspectMetrics& m, int rows, int x, int y) {
    const int cellWidth = std::max(1, m.cellWidth);
    // Two thirds of the client's columns plus one, at most 80: 640 pixels with 8-pixel cells give
    // 54.
    const int columns = std::min(80, m.clientWidth / cellWidth * 2 / 3 + 1);
    const int width = 2 * m.frameWidth + columns * cellWidth;
    const int height = 2 * m.frameHeight + rows * m.cellHeight + m.captionHeight;
    return KeepInside(m, {x, y, x + width, y + height});
}

WindowRect ResizeInspectWindow(const InspectMetrics& m, const WindowRect& r, int oldRows, int newRows) {
    WindowRect grown = r;
    grown.Bottom += (newRows - oldRows) * m.cellHeight;
    return KeepInside(m, grown);
}

}  // namespace orv::views
