/*
 * Computes a dialog's position by centring it over the frame and then clamping it to the screen.
 */
#include "views/dialogs/centre_over_frame.h"

namespace orv {

WindowRect CentreOverFrame(const WindowRect& frame, int width, int height, const WindowRect& screen) {
    int x = frame.Left + (frame.Width() - width) / 2;
    int y = frame.Top + (frame.Height() - height) / 2;
    if (x + width > screen.Right) x = screen.Right - width;
    if (y + height > screen.Bottom) y = screen.Bottom - height;
    // Left and top are clamped last, so they win when the dialog does not fit.
    if (x < screen.Left) x = screen.Left;
    if (y < screen.Top) y = screen.Top;
    return {x, y, x + width, y + height};
}

}  // namespace orv
