/*
 * Turns the frame's layout record into a start placement and back, with a maximised frame's last
 * normal left and right edges parked in the record's Background and Text.
 */
#include "views/frame/frame_placement.h"

#include <algorithm>

namespace orv {

FramePlacement PlaceFrame(const LayoutRecord& r, int cx, int cy, int captionHeight) {
    FramePlacement p;
    p.showState = r.ShowState == kShowMaximised || r.ShowState == kShowMinimised ? r.ShowState : kShowNormal;
    int left = r.Left;
    int right = r.Right;
    if (r.ShowState == kShowMaximised) {
        left = static_cast<int32_t>(r.Background);
        right = static_cast<int32_t>(r.Text);
    }
    // An empty or inverted rectangle, such as that of a zeroed record, keeps the default position
    // and size, but the show state set above still counts.
    if (right <= left || r.Bottom <= r.Top) return p;
    const int m = 2 * captionHeight;
    // With captions 20 high m is 40, so on a screen 1000 wide a right edge below 40 or a left edge
    // above 960 gives x = 0.
    p.x = right < m || left > cx - m ? 0 : left;
    p.y = r.Top < 0 || r.Top > cy - m ? 0 : r.Top;
    p.width = std::min(right - left, cx);
    p.height = std::min(r.Bottom - r.Top, cy);
    return p;
}

void StoreFrameRecord(LayoutRecord& r, FrameState state, int left, int top, int right, int bottom) {
    switch (state) {
    case FrameState::Minimised:
        r.ShowState = kShowMinimised;
        return;
    case FrameState::Maximised:
        if (r.ShowState != kShowMaximised) {
            r.Background = static_cast<uint32_t>(r.Left);
            r.Text = static_cast<uint32_t>(r.Right);
            r.ShowState = kShowMaximised;
        }
        return;
    case FrameState::Normal:
        r.ShowState = kShowNormal;
        r.Left = left;
        r.Top = top;
        r.Right = right;
        r.Bottom = bottom;
        return;
    }
}

}  // namespace orv
