// What the engine asks of the window side beyond the request block: the
// register dialog. The modules that bring it fill this in the composition
// root; the default is a host without it.
#pragma once

#include <functional>
#include <string_view>

namespace orv {

struct WindowHooks {
    // Runs the register dialog with the caption over register index; true
    // when the user chose OK (the value is then already in the register's
    // working value).
    std::function<bool(std::string_view caption, int index)> registerDialog =
        [](std::string_view, int) { return false; };
};

// Status notifications to the task-debug plug-in (4 target starts, 104
// target stopped, 80 program loaded).
struct PluginHooks {
    std::function<void(int status)> notify = [](int) {};
};

}  // namespace orv
