// The real window program on the demo project under a virtual X display:
// its main window appears with the product caption, and a screenshot of the
// display is kept under the build folder (artifacts/).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ui/support/xvfb_demo.h"

namespace {

namespace fs = std::filesystem;
using orv::ui::testing::xvfb::kBuild;
using orv::ui::testing::xvfb::kDemoBuild;
using orv::ui::testing::xvfb::kDemoSource;
using orv::ui::testing::xvfb::ReadAll;
using orv::ui::testing::xvfb::RunUnderXvfb;

TEST(XvfbEndToEnd, DemoShowsTheMainWindowWithItsCaption) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (tools/install-deps.sh installs it)";
    ASSERT_TRUE(fs::exists(kBuild / "bin/orvante"));
    ASSERT_TRUE(fs::exists(kDemoBuild / "demo.elf"));

    char pattern[] = "/tmp/orv-xvfb-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    for (const char* name : {"demo.elf", "demo.c", "crt0.s", "ZVQV831Q.CFG", "init.mcr"})
        fs::copy_file(kDemoBuild / name, dir / name);
    fs::copy_file(kDemoSource / "ZVQV831Q.QPJ", dir / "ZVQV831Q.QPJ");
    fs::create_directories(dir / "run");
    fs::permissions(dir / "run", fs::perms::owner_all);
    const fs::path artifacts = kBuild / "artifacts";
    fs::create_directories(artifacts);
    const fs::path shot = artifacts / "xvfb-startup.png";
    fs::remove(shot);

    {
        std::ofstream script(dir / "session.sh");
        script << "set -u\n"
               << "cd '" << dir.string() << "'\n"
               << "export XDG_RUNTIME_DIR='" << (dir / "run").string() << "'\n"
               // The window tests run offscreen; this one needs the display.
               << "export QT_QPA_PLATFORM=xcb\n"
               << "'" << (kBuild / "bin/orvante").string() << "' > program.log 2>&1 &\n"
               << "pid=$!\n"
               << "w=\n"
               << "for i in $(seq 1 150); do\n"
               << "  w=$(xdotool search --onlyvisible --name '^ORVANTE-V831/2-QX$' 2>/dev/null | head -1)\n"
               << "  [ -n \"$w\" ] && break\n"
               << "  sleep 0.2\n"
               << "done\n"
               << "[ -n \"$w\" ] || { kill $pid; exit 3; }\n"
               << "sleep 1\n"
               << "xdotool getwindowname \"$w\" > caption.txt\n"
               << "import -window root '" << shot.string() << "'\n"
               << "kill $pid\n"
               << "wait $pid\n"
               << "exit 0\n";
    }
    const int status = RunUnderXvfb(dir / "session.sh", dir / "xvfb.log", dir / "program.log", 90);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << status << "\n" << ReadAll(dir / "xvfb.log") << ReadAll(dir / "program.log");
    EXPECT_EQ(ReadAll(dir / "caption.txt"), "ORVANTE-V831/2-QX\n");
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_GT(fs::file_size(shot), 2000u);
    fs::remove_all(dir);
}

}  // namespace
