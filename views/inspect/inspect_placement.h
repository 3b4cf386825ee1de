// Where an Inspect window opens and how it grows or shrinks after a range:
// below the row it was opened from, as many rows as it has lines (up to
// 20), two thirds of the client wide (up to 80 characters), kept inside the
// MDI client.
#pragma once

#include "views/frame/window_rect.h"

namespace orv::views {

struct InspectMetrics {
    int cellWidth = 8;
    int cellHeight = 16;
    int frameWidth = 1;     // one side's border
    int frameHeight = 1;
    int captionHeight = 20;
    int clientWidth = 800;
    int clientHeight = 600;
};

// A new window of rows rows asked for at (x, y) in client coordinates.
WindowRect PlaceInspectWindow(const InspectMetrics& m, int rows, int x, int y);
// The window's height changed by the difference in rows; it stays inside
// the client, moving up when needed.
WindowRect ResizeInspectWindow(const InspectMetrics& m, const WindowRect& r, int oldRows, int newRows);

}  // namespace orv::views
