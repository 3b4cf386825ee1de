// What the window side's settings dialog needs of the option engine: the
// request the engine hands it, the engine's work on its controls, and the
// slot through which the host offers the dialog.
#pragma once

#include <cstdint>
#include <functional>

#include "target/settings/option_item.h"

namespace orv {

// The host's settings dialog: run modally, 1 OK, 0 Cancel. Called only on
// the host's stack.
void SetOptionDialogRunner(std::function<int(const OptionDialogRequest&)> run);

// True while the caller is on the host's own stack (not the engine's).
bool OnHostStack();

// The option engine's side of the dialog over its controls.
int LoadOptionDialog(OptionDialogPort& dialog, int reload, const OptionDialogRequest& request);
// 1 when the dialog may close: the controls were stored and no field was
// refused.
int StoreOptionDialog(OptionDialogPort& dialog, uint16_t button, const OptionDialogRequest& request);
void OptionDialogControl(OptionDialogPort& dialog, uint16_t controlId, int notification,
                         const OptionDialogRequest& request);

}  // namespace orv
