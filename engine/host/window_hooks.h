// What the engine asks of the window side beyond the request block: the
// function-key hint line, the register dialog and the Esc of a progress
// display. The modules that bring them fill this in the composition root;
// the defaults are a host without them.
#pragma once

#include <functional>
#include <string_view>

namespace orv {

struct WindowHooks {
    // Shows the hint line for the current modifier keys (request 13).
    std::function<void()> showKeyHints = [] {};
    // Runs the register dialog with the caption over register index; true
    // when the user chose OK (the value is then already in the register's
    // working value).
    std::function<bool(std::string_view caption, int index)> registerDialog =
        [](std::string_view, int) { return false; };
    // The progress display's Esc during a block transfer.
    std::function<bool()> transferCancelled = [] { return false; };
};

// Status notifications to the task-debug plug-in (4 target starts, 104
// target stopped, 80 program loaded).
struct PluginHooks {
    std::function<void(int status)> notify = [](int) {};
};

}  // namespace orv
