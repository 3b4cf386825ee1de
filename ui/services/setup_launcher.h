// Starts the environment-setup program as a process of its own.
#pragma once

#include "views/frame/window_services.h"

namespace orv::ui {

class ProcessSetupLauncher : public SetupLauncher {
public:
    bool Launch(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& workingDirectory) override;
    bool Available(const std::string& program) override;
};

}  // namespace orv::ui
