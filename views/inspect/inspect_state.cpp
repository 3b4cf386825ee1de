/*
 * Hands out the single Inspect state kept in the session.
 */
#include "views/inspect/inspect_state.h"

#include "engine/session_state.h"

namespace orv::views {

InspectWindowsState& InspectWindows() { return S().inspect; }

}  // namespace orv::views
