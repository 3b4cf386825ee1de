// Where the Xvfb tests find the window program and the demo project, a
// file read whole (logs, the project file the program wrote), and a script
// run under a virtual X display.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace orv::ui::testing::xvfb {

namespace fs = std::filesystem;

inline const fs::path kBuild = ORV_BUILD_DIR;
inline const fs::path kDemoBuild = kBuild / "examples/demo";
inline const fs::path kDemoSource = fs::path(ORV_SOURCE_DIR) / "examples/demo";

inline std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Runs a shell script under a virtual X display (1280x1024) within seconds;
// its output goes to log. Gives the wait status. Several test runs on one
// machine may pick the same free display at once (xvfb-run -a only looks
// for a lock file): the one whose program (writing programLog) lost the
// display is started again on another.
inline int RunUnderXvfb(const fs::path& script, const fs::path& log, const fs::path& programLog, int seconds) {
    const std::string cmd = "timeout " + std::to_string(seconds) + " xvfb-run -a -s '-screen 0 1280x1024x24' bash '" +
                            script.string() + "' > '" + log.string() + "' 2>&1";
    int status = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        status = std::system(cmd.c_str());
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ok || ReadAll(programLog).find("could not connect to display") == std::string::npos) break;
    }
    return status;
}

}  // namespace orv::ui::testing::xvfb
