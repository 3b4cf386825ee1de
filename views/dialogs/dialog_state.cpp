/*
 * Hands out references into the session state, so changes made through them persist.
 */
#include "views/dialogs/dialog_state.h"

#include "engine/session_state.h"

namespace orv {

DialogState& Dialogs() { return S().dialogs; }

ComboHistory& DialogHistory(ComboHistoryKind kind) { return Dialogs().histories[kind]; }

}  // namespace orv
