// The services the debugger offers a task-debug plug-in (tip_plugin.h), the
// notification hook's installation and the brackets the host puts around
// its calls into the plug-in.
#pragma once

#include <functional>
#include <string>

#include "engine/host/api/tip_plugin.h"

namespace orv {

// The table handed to TipInit; the services act on the current session.
const TipService* PluginServiceTable();

// The host's way to tell the plug-in of a status change; the engine's run
// notifications reach it on the host's stack.
void InstallPluginNotifier(std::function<void(int status)> notify);
// Runs one heartbeat for a pending request (empty: requests wait for the
// next poll).
void InstallPluginPump(std::function<void()> pumpOnce);

// Around TipInit and every notification: a service called meanwhile leaves
// its request for the next poll instead of resuming the engine.
class PluginCallScope {
public:
    PluginCallScope();
    ~PluginCallScope();
    PluginCallScope(const PluginCallScope&) = delete;
    PluginCallScope& operator=(const PluginCallScope&) = delete;
};

// The plug-in's file (cp932), named in the command window when the engine
// starts; "" when none is loaded.
void SetLoadedPluginFile(const std::string& path);

// The pending plug-in request's kind (0 none).
int PendingPluginRequest();

}  // namespace orv
