#include "engine/host/api/option_dialog_verbs.h"

#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/session_state.h"
#include "target/settings/option_engine.h"

namespace orv {

void SetOptionDialogRunner(std::function<int(const OptionDialogRequest&)> run) { S().optionDialog.run = std::move(run); }

bool OnHostStack() { return !OnInterpreterStack(); }

int LoadOptionDialog(OptionDialogPort& dialog, int reload, const OptionDialogRequest& request) {
    return LoadOptionControls(dialog, reload, request.count, request.items);
}

int StoreOptionDialog(OptionDialogPort& dialog, uint16_t button, const OptionDialogRequest& request) {
    const int stored = StoreOptionControls(dialog, button, request.count, request.items);
    // A field refused while a prepared message was already pending leaves
    // the error flag set behind a result of 1: the dialog stays open for the
    // field to be corrected, and the flag goes so that the next OK stores
    // and applies again.
    if (stored == 1 && ErrorFlag() != 0) {
        ErrorFlag() = 0;
        return 0;
    }
    return stored;
}

void OptionDialogControl(OptionDialogPort& dialog, uint16_t controlId, int notification,
                         const OptionDialogRequest& request) {
    OptionDialogCommand(dialog, controlId, notification, request.count, request.items);
}

}  // namespace orv
