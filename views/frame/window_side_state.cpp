/*
 * Hands out the window state kept inside the session's own state.
 */
#include "views/frame/window_side_state.h"

#include "engine/session.h"
#include "engine/session_state.h"

namespace orv {

WindowSideState& WindowSide() { return S().windows; }

}  // namespace orv
