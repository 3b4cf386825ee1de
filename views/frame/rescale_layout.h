// The proportional re-layout when the frame changes size: the client's
// record takes the new area and, while proportional resizing is on, every
// window's record is scaled by the same factors.
#pragma once

#include <array>
#include <vector>

#include "views/frame/layout_record.h"
#include "views/frame/window_kind.h"

namespace orv {

enum class ChildShow { Absent, Normal, Minimised, Maximised };

// clientWidth, clientHeight: the MDI client's new size. Gives the kinds
// whose windows must now take their records' rectangles (show state 4).
// A client record without a size (a fresh project file) gives no scale:
// the windows stay as they are and the record takes the new area.
std::vector<int> RescaleLayouts(LayoutTable& layouts, int clientWidth, int clientHeight,
                                const std::array<ChildShow, kWindowKindCount>& children, bool resizeToggle);

}  // namespace orv
