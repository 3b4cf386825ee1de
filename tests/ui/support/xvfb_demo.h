// Where the Xvfb tests find the window program and the demo project, a file
// read whole (logs, the project file the program wrote), and the session
// they share: a fresh folder with the demo, a script run there under a
// virtual X display.
#pragma once

#include <gtest/gtest.h>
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
inline const fs::path kArtifacts = kBuild / "artifacts";

inline std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

inline bool HaveXvfbTools() {
    return std::system("command -v xvfb-run > /dev/null 2>&1 && command -v xdotool > /dev/null 2>&1") == 0;
}

// A fresh folder (/tmp/<prefix>-XXXXXX) with the demo's firmware, sources
// and board configuration, and a private folder "run" for XDG_RUNTIME_DIR.
// The tests add init.mcr and the project file as they need them.
inline fs::path DemoFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    const fs::path dir = mkdtemp(pattern.data());
    for (const char* name : {"demo.elf", "demo.c", "crt0.s", "ZVQV831Q.CFG"}) fs::copy_file(kDemoBuild / name, dir / name);
    fs::create_directories(dir / "run");
    fs::permissions(dir / "run", fs::perms::owner_all);
    fs::create_directories(kArtifacts);
    return dir;
}

// Writes dir/session.sh: into dir with its own XDG_RUNTIME_DIR, on the X
// display with the program's positions printed (ORVANTE_PRINT_POSITIONS),
// the window program in BIN and the artifacts folder in ART, a function
// start that runs the program (output in program.log) and waits for its
// main window (pid and w; exit 3 when it does not come), a function
// painted_shot that keeps taking a screenshot of the display into the file
// it is given until one shows more than a blank screen (a mapped window is
// not yet painted, least of all under the sanitizers on a slow machine),
// then body. Under
// the sanitizers the system's D-Bus, X and font libraries keep allocations
// to the end, which are not ours.
inline void WriteSession(const fs::path& dir, const std::string& body) {
    std::ofstream script(dir / "session.sh");
    script << "set -u\n"
           << "cd '" << dir.string() << "'\n"
           << "export XDG_RUNTIME_DIR='" << (dir / "run").string() << "'\n"
           << "export QT_QPA_PLATFORM=xcb ORVANTE_PRINT_POSITIONS=1\n"
           << "printf 'leak:libdbus-1.so\\nleak:libxcb\\nleak:libfontconfig\\nleak:libX11\\n' > lsan.supp\n"
           << "export LSAN_OPTIONS=suppressions=$PWD/lsan.supp\n"
           << "BIN='" << (kBuild / "bin/orvante").string() << "'\n"
           << "ART='" << kArtifacts.string() << "'\n"
           << R"(start() {
  "$BIN" > program.log 2>&1 &
  pid=$!
  w=
  for i in $(seq 1 150); do
    w=$(xdotool search --onlyvisible --name '^ORVANTE-V831/2-QX$' 2>/dev/null | head -1)
    [ -n "$w" ] && return 0
    sleep 0.2
  done
  kill $pid
  exit 3
}
painted_shot() {
  for i in $(seq 1 100); do
    import -window root "$1"
    size=$(stat -c %s "$1" 2>/dev/null || echo 0)
    [ "$size" -gt 2000 ] && return 0
    sleep 0.3
  done
  return 1
}
)" << body;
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

// Runs dir/session.sh (its output in xvfb.log, the program's in program.log).
inline int RunSession(const fs::path& dir, int timeoutSeconds) {
    return RunUnderXvfb(dir / "session.sh", dir / "xvfb.log", dir / "program.log", timeoutSeconds);
}

// The fixture of a test that drives the built window program on the
// display: skipped where the tools are missing, failed where the program
// was not built.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveXvfbTools()) GTEST_SKIP() << "xvfb-run or xdotool is not installed (tools/install-deps.sh installs them)";
        ASSERT_TRUE(fs::exists(kBuild / "bin/orvante"));
    }
};

inline bool Succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

}  // namespace orv::ui::testing::xvfb
