// A window's rectangle in the MDI client's coordinates, as the layout
// records keep it: right and bottom are one past the last pixel.
#pragma once

#include <cstdint>

#include "views/frame/layout_record.h"

namespace orv {

struct WindowRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const WindowRect&) const = default;
};

inline WindowRect RectOf(const LayoutRecord& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

inline void SetRect(LayoutRecord& r, const WindowRect& rect) {
    r.Left = rect.Left;
    r.Top = rect.Top;
    r.Right = rect.Right;
    r.Bottom = rect.Bottom;
}

}  // namespace orv
