#include "engine/host/api/data_window_verbs.h"

#include "target/settings/option_item.h"
#include "target/settings/probe_settings.h"

namespace orv {

bool AccessBreakSettingsDialog() { return AccessBreakCommand(nullptr, 0, kOptDialog, 0) != 0; }

}  // namespace orv
