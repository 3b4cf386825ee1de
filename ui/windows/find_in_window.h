// The text search of every debugger window: find (the search text from the
// find dialog) and find next (the newest entry of the find history), over
// the window's lines as GetLineText gives them.
#pragma once

#include <cstdint>

namespace orv::ui {

class TVQWindow;

// Searches lines from start in the window's direction; 1 when found (the
// window's find state holds the match), 0 when not (a miss is reported in
// the status bar; Esc ends the search silently).
int FindInWindow(TVQWindow& window, bool repeat, int64_t start, int64_t count);

}  // namespace orv::ui
