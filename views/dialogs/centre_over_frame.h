// Where a dialog opens: centred over the main window, then moved so that it
// stays on the main window's screen.
#pragma once

#include "views/frame/window_rect.h"

namespace orv {

// frame and screen in screen coordinates (screen: the part windows may
// use); gives the dialog's rectangle. A dialog larger than the screen keeps
// its top left corner on it, so that its caption can still be reached.
WindowRect CentreOverFrame(const WindowRect& frame, int width, int height, const WindowRect& screen);

}  // namespace orv
