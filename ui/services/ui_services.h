// Everything the window side is given from outside: the engine's host
// services and the window services. Production fills it in main; tests
// with recording doubles.
#pragma once

#include "engine/host/host_services.h"
#include "ui/services/dialog_service.h"
#include "views/frame/window_services.h"

namespace orv::ui {

struct UiServices {
    HostServices* host = nullptr;
    DialogService* dialogs = nullptr;
    HelpService* help = nullptr;
    VersionService* version = nullptr;
    PluginService* plugin = nullptr;
    SetupLauncher* setup = nullptr;
    TickSource* ticks = nullptr;
};

}  // namespace orv::ui
