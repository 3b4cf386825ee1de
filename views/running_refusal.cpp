#include "views/running_refusal.h"

#include "resources/string_names.h"
#include "target/run/run_control.h"
#include "views/list_model.h"

namespace orv::views {

bool TargetStopped() { return !TargetRunning(); }

ViewActions RefusedWhileRunning() { return {ViewAction::Status(status::kCommandUnavailable)}; }

MenuCommand StoppedCommand(uint16_t action, bool enabledWhenStopped, bool checked, std::string text) {
    MenuCommand c;
    c.action = action;
    c.enabled = enabledWhenStopped && TargetStopped();
    c.checked = checked;
    c.text = std::move(text);
    return c;
}

}  // namespace orv::views
