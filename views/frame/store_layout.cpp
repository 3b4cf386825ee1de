/*
 * Decides on each call which side follows: a record whose show state is not normal drives the
 * window, otherwise the window's rectangle goes into the record. Minimised and maximised windows
 * change only the show state, so the stored rectangle survives until they are restored.
 */
#include "views/frame/store_layout.h"

namespace orv {

WindowRect KeepInClient(const WindowRect& r, int cw, int ch) {
    const bool outside = r.Right <= 0 || r.Bottom <= 0 || r.Left >= cw || r.Top >= ch;
    if (r.Empty() || outside) return {0, 0, cw / 2, ch / 2};
    return r;
}

std::optional<WindowRect> StoreLayout(LayoutRecord& record, const ChildGeometry& g) {
    if (g.iconic) {
        record.ShowState = kShowMinimised;
        return std::nullopt;
    }
    if (g.maximised) {
        record.ShowState = kShowMaximised;
        return std::nullopt;
    }
    std::optional<WindowRect> move;
    if (record.ShowState != kShowNormal) {
        // Just restored, or rescaled by the frame: the window follows the record.
        if (!g.inspect) {
            const WindowRect target = KeepInClient(RectOf(record), g.clientWidth, g.clientHeight);
            SetRect(record, target);
            move = target;
        }
    } else if ((record.MoveSize & kMoveSizeManaged) == 0) {
        if (record.MoveSize != 0) {
            // Only the position is taken: a stored 0,0,300,200 with the window now at 50,40
            // becomes 50,40,350,240.
            const int32_t w = record.Right - record.Left;
            const int32_t h = record.Bottom - record.Top;
            SetRect(record, {g.rect.Left, g.rect.Top, g.rect.Left + w, g.rect.Top + h});
        } else {
            SetRect(record, g.rect);
        }
    }
    // Set for the next call: while the managed bit is on, that call leaves the rectangle alone.
    record.MoveSize = g.resizeToggle ? kMoveSizeManaged : 0;
    record.ShowState = kShowNormal;
    return move;
}

}  // namespace orv
