// What the engine asks of the window side beyond the request block: the
// register dialog. The modules that bring it fill this in the composition
// root; the default is a host without it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orv {

struct WindowHooks {
    // Runs the register dialog with the caption over register index; true
    // when the user chose OK (the value is then already in the register's
    // working value).
    std::function<bool(std::string_view caption, int index)> registerDialog =
        [](std::string_view, int) { return false; };
    // Redraws the screen after a busy message of run control or the probe;
    // empty: the next refresh request does it.
    std::function<void()> refreshScreen;
};

// The task-debug plug-in: status notifications to it (4 target starts, 104
// target stopped, 80 program loaded), and what its services need of the host.
struct PluginHooks {
    std::function<void(int status)> notify = [](int) {};
    // Runs one heartbeat (one engine time slice) for a pending request;
    // empty: requests wait for the engine's next poll.
    std::function<void()> pumpOnce;
    // Set while the plug-in is inside TipInit, a notification or a service:
    // nothing is pumped then, so the engine is never resumed from inside.
    int depth = 0;
    // Set while a notification runs: what the plug-in does inside it never
    // sends another one into it.
    bool notifying = false;
    // The names services give back point into these.
    std::string nameText, fileText, functionText;
    // The plug-in's file, named in the command window at start; "" none.
    std::string loadedFile;
};

}  // namespace orv
