// The program's start on the window side: one copy only, the command line
// split into the window side's options and the engine's option text, then
// the application runs.
#pragma once

#include <string>

#include "ui/bridge/engine_bridge.h"
#include "ui/services/ui_services.h"

namespace orv::ui {

struct ProgramStart {
    std::string commandLine;   // cp932: the arguments as one line (JoinArguments)
    std::string programPath;   // cp932: the program's own file
    std::string lockFolder;    // where the single-instance lock lives
    std::string display;       // the display the lock stands for ("" none)
};

// Gives the exit code: -1 when another copy runs or an option is wrong.
int OwlMain(const ProgramStart& start, UiServices& services, EngineBridge& engine);

}  // namespace orv::ui
