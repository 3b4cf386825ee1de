// The real window program on the demo project under a virtual X display:
// its main window appears with the product caption, and a screenshot of the
// display is kept under the build folder (artifacts/).
#include <gtest/gtest.h>

#include <filesystem>

#include "ui/support/xvfb_demo.h"

namespace {

<<<<<<< HEAD
namespace fs = std::filesystem;
using orv::ui::testing::xvfb::kBuild;
using orv::ui::testing::xvfb::kDemoBuild;
using orv::ui::testing::xvfb::kDemoSource;
using orv::ui::testing::xvfb::ReadAll;
using orv::ui::testing::xvfb::RunSession;
=======
using namespace orv::ui::testing::xvfb;

const char kSession[] = R"(start
sleep 1
xdotool getwindowname "$w" > caption.txt
import -window root "$ART/xvfb-startup.png"
kill $pid
wait $pid
exit 0
)";
>>>>>>> i51

TEST(XvfbEndToEnd, DemoShowsTheMainWindowWithItsCaption) {
    if (!HaveXvfbTools()) GTEST_SKIP() << "xvfb-run or xdotool is not installed (tools/install-deps.sh installs them)";
    ASSERT_TRUE(fs::exists(kBuild / "bin/orvante"));
    ASSERT_TRUE(fs::exists(kDemoBuild / "demo.elf"));
    const fs::path dir = DemoFolder("orv-xvfb");
    fs::copy_file(kDemoBuild / "init.mcr", dir / "init.mcr");
    fs::copy_file(kDemoSource / "ZVQV831Q.QPJ", dir / "ZVQV831Q.QPJ");
    const fs::path shot = kArtifacts / "xvfb-startup.png";
    fs::remove(shot);
<<<<<<< HEAD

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
    const int status = RunSession(dir, 90);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << status << "\n" << ReadAll(dir / "xvfb.log") << ReadAll(dir / "program.log");
=======
    WriteSession(dir, kSession);
    const int status = RunSession(dir, 90);
    EXPECT_TRUE(Succeeded(status)) << status << "\n" << ReadAll(dir / "xvfb.log") << ReadAll(dir / "program.log");
>>>>>>> i51
    EXPECT_EQ(ReadAll(dir / "caption.txt"), "ORVANTE-V831/2-QX\n");
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_GT(fs::file_size(shot), 2000u);
    fs::remove_all(dir);
}

}  // namespace
