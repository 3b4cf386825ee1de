/*
 * Hands out the interpreter and screen state that the session object holds.
 */
#include "engine/session_state.h"

namespace orv {

InterpState& Interp() { return S().interp; }
ScreenState& Screen() { return S().screen; }

}  // namespace orv
