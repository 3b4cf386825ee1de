// The debugger's Cascade: the windows that are shown, from the bottom of
// the stacking order to its top, each one title bar lower and to the right
// of the one before, all of one size, so that the front window lies wholly
// inside the area and every title can be read. A window never gets less
// than half the area each way: when the steps would need more room, the
// cascade starts again at the top-left corner.
#pragma once

#include <vector>

#include "views/frame/tile_layout.h"

namespace orv {

// kinds: back to front. width and height: the area to fill; step: the
// offset from one window to the next (a title bar's height).
std::vector<TilePlacement> CascadeWindows(const std::vector<int>& kinds, int width, int height, int step);

}  // namespace orv
