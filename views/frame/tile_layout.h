// The debugger's own Tile: the main windows (Code, Code-1, Command, Watch,
// Memory) in a wide first column with the Code window twice as high as the
// others, the other windows in further columns, the Register window sharing
// a band with the window after it.
#pragma once

#include <array>
#include <vector>

#include "views/frame/window_kind.h"
#include "views/frame/window_rect.h"

namespace orv {

// The kinds in the order Tile arranges them; the first five are the main
// windows.
inline constexpr std::array<int, 13> kTileOrder = {12, 13, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10};
inline constexpr int kMainWindowCount = 5;

struct TilePlacement {
    int kind = 0;
    WindowRect rect;
    bool operator==(const TilePlacement&) const = default;
};

// shown[k]: the window of kind k exists and is not minimised. width and
// height: the area to fill (the client area less 2). The placements come in
// tile order; nothing when no window is shown.
std::vector<TilePlacement> TileWindows(const std::array<bool, kWindowKindCount>& shown, int width, int height);

}  // namespace orv
