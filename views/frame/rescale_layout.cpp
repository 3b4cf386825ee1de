/*
 * Stores the new client area and scales the child records by new size over old. The old rectangle
 * is copied before being overwritten, so each call measures against the size the previous one
 * stored.
 */
#include "views/frame/rescale_layout.h"

#include <cstdint>

#include "views/frame/window_rect.h"

namespace orv {

namespace {

constexpr int64_t kScaleUnit = 10000;

// Fixed-point scaling, rounded to nearest for non-negative values: v = 101 with s = 12500 gives
// 1267500 / 10000 = 126.
int32_t Scale(int32_t v, int64_t s) { return static_cast<int32_t>((v * s + kScaleUnit / 2) / kScaleUnit); }

}  // namespace

std::vector<int> RescaleLayouts(LayoutTable& layouts, int clientWidth, int clientHeight,
                                const std::array<ChildShow, kWindowKindCount>& children, bool resizeToggle) {
    std::vector<int> moved;
    LayoutRecord& client = layouts[kLayoutClient];
    const int w = clientWidth - 2;
    const int h = clientHeight - 2;
    const WindowRect old = RectOf(client);
    SetRect(client, {0, 0, w, h});
    if (old.Width() <= 0 || old.Height() <= 0) return moved;
    const int64_t sx = int64_t{w} * kScaleUnit / old.Width();
    const int64_t sy = int64_t{h} * kScaleUnit / old.Height();
    // The client record is updated even with the toggle off, so a later scaling starts from the
    // current size.
    if (!resizeToggle) return moved;
    for (int k = 0; k < kWindowKindCount; ++k) {
        if (k == kWindowInspect || children[k] == ChildShow::Absent) continue;
        LayoutRecord& r = layouts[k];
        r.Left = Scale(r.Left, sx);
        r.Right = Scale(r.Right, sx);
        r.Top = Scale(r.Top, sy);
        r.Bottom = Scale(r.Bottom, sy);
        // Minimised and maximised windows get a scaled record but are not moved.
        if (children[k] == ChildShow::Normal) {
            r.ShowState = kShowMoveToRecord;
            moved.push_back(k);
        }
    }
    return moved;
}

}  // namespace orv
