// The settings dialog as the core reaches it. The window side fills this in
// when it has its settings dialog; without it a dialog cannot be shown and
// is taken as cancelled.
#pragma once

#include <functional>

#include "target/settings/option_item.h"

namespace orv {

struct OptionDialogService {
    // Runs the dialog modally on the host's stack; 1 OK, 0 Cancel.
    std::function<int(const OptionDialogRequest&)> run;
};

}  // namespace orv
