/*
 * Ties command refusals and menu states to a single test, whether the target is running, and
 * builds the menu entries.
 */
#include "views/running_refusal.h"

#include "engine/host/host_text.h"
#include "resources/string_names.h"
#include "target/run/run_control.h"
#include "views/list_model.h"

namespace orv::views {

bool TargetStopped() { return !TargetRunning(); }

ViewActions RefusedWhileRunning() { return {ViewAction::Status(status::kCommandUnavailable)}; }

MenuCommand StoppedCommand(uint16_t action, const char* utf8Text, bool enabledWhenStopped, bool checked) {
    MenuCommand c;
    c.action = action;
    // The state is taken when the menu is built, so a command must test TargetStopped again when
    // it runs.
    c.enabled = enabledWhenStopped && TargetStopped();
    c.checked = checked;
    c.text = Utf8ToCp932(utf8Text);
    return c;
}

MenuCommand MenuSeparator() {
    MenuCommand c;
    c.action = 0;
    c.enabled = false;
    return c;
}

}  // namespace orv::views
