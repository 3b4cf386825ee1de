// The data windows act only on a stopped target: while it runs, every
// command and function key of theirs is refused with the status text
// "現在使用できないコマンドです" and changes nothing.
#pragma once

#include <string>

#include "views/list_model.h"
#include "views/view_action.h"

namespace orv::views {

bool TargetStopped();
// The refusal as a window gives it to its host.
ViewActions RefusedWhileRunning();

// A menu command as the model lists it, enabled only while stopped; its
// text is given in UTF-8 and listed in cp932.
MenuCommand StoppedCommand(uint16_t action, const char* utf8Text, bool enabledWhenStopped = true,
                           bool checked = false);
// A separator between menu commands.
MenuCommand MenuSeparator();

}  // namespace orv::views
