// How a debugger window's layout record follows the window: every move and
// size brings it up to date, except sizes the frame's proportional
// re-layout made, and a record the frame or a restore has changed moves the
// window instead.
#pragma once

#include <optional>

#include "views/frame/layout_record.h"
#include "views/frame/window_rect.h"

namespace orv {

// Move/size byte values: 1 the frame's re-layout manages the rectangle, 2 the
// user moved the window meanwhile (the stored size stays).
inline constexpr uint8_t kMoveSizeManaged = 1;
inline constexpr uint8_t kMoveSizeMoved = 2;

struct ChildGeometry {
    bool iconic = false;
    bool maximised = false;
    bool inspect = false;
    WindowRect rect;            // the window's rectangle in the MDI client
    int clientWidth = 0;        // the MDI client's size
    int clientHeight = 0;
    bool resizeToggle = false;  // the frame's proportional resizing
};

// A rectangle that is empty or lies wholly outside the client becomes the
// client's top-left quarter.
WindowRect KeepInClient(const WindowRect& rect, int clientWidth, int clientHeight);

// Brings the record up to date; gives the rectangle the window must take,
// if any (the record already holds it).
std::optional<WindowRect> StoreLayout(LayoutRecord& record, const ChildGeometry& g);

}  // namespace orv
