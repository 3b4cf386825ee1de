// What the window side's list dialogs read of the loaded program.
#pragma once

#include <string>
#include <vector>

#include "engine/host/gui_request.h"

namespace orv {

// Request 2's entries: the module names in the order of the request's
// sorted index list.
std::vector<std::string> SourceListNames(const ModuleDialogRequest& request);

}  // namespace orv
