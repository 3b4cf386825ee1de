// Where the Xvfb tests find the window program and the demo project, and a
// file read whole (logs, the project file the program wrote).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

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

// xvfb-run and xdotool are there (tools/install-deps.sh installs them).
inline bool HaveXvfbAndXdotool() {
    return std::system("command -v xvfb-run > /dev/null 2>&1 && command -v xdotool > /dev/null 2>&1") == 0;
}

// A new folder under /tmp (named from prefix) holding the demo's program,
// its sources and its configuration file.
inline fs::path DemoCopy(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern.data());
    for (const char* name : {"demo.elf", "demo.c", "crt0.s", "ZVQV831Q.CFG"})
        fs::copy_file(kDemoBuild / name, dir / name);
    return dir;
}

// Writes dir/session.sh: the body run in dir with a runtime folder of its
// own (the single-copy lock lives there), the X platform with the places the
// program prints (ORVANTE_PRINT_POSITIONS), the sanitizers told of the
// system libraries' allocations kept to the end (D-Bus, X, fonts: not
// ours), BIN the window program and ART the screenshot folder.
inline void WriteSession(const fs::path& dir, const std::string& body) {
    fs::create_directories(dir / "run");
    fs::permissions(dir / "run", fs::perms::owner_all);
    const fs::path artifacts = kBuild / "artifacts";
    fs::create_directories(artifacts);
    std::ofstream script(dir / "session.sh");
    script << "cd '" << dir.string() << "'\n"
           << "export XDG_RUNTIME_DIR='" << (dir / "run").string() << "'\n"
           << "export QT_QPA_PLATFORM=xcb ORVANTE_PRINT_POSITIONS=1\n"
           << "printf 'leak:libdbus-1.so\\nleak:libxcb\\nleak:libfontconfig\\nleak:libX11\\n' > lsan.supp\n"
           << "export LSAN_OPTIONS=suppressions=$PWD/lsan.supp\n"
           << "BIN='" << (kBuild / "bin/orvante").string() << "'\n"
           << "ART='" << artifacts.string() << "'\n"
           << body;
}

// Runs dir/session.sh under a virtual display for at most seconds; gives
// its status (xvfb.log holds what xvfb-run said). Several test runs on one
// machine may pick the same free display at once (xvfb-run -a only looks
// for a lock file): the one that lost it is started again on another.
inline int RunSession(const fs::path& dir, int seconds) {
    const std::string cmd = "timeout " + std::to_string(seconds) + " xvfb-run -a -s '-screen 0 1280x1024x24' bash '" +
                            (dir / "session.sh").string() + "' > '" + (dir / "xvfb.log").string() + "' 2>&1";
    int status = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        status = std::system(cmd.c_str());
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ok || ReadAll(dir / "program.log").find("could not connect to display") == std::string::npos) break;
    }
    return status;
}

}  // namespace orv::ui::testing::xvfb
