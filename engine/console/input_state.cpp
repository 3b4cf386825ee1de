/*
 * Hands out the session's single keyboard state by reference, so writes persist there.
 */
#include "engine/console/input_state.h"

#include "engine/session_state.h"

namespace orv {

InputState& Input() { return S().input; }

}  // namespace orv
