// tools/run-demo.sh with the window program under virtual X displays, on a
// copy of the build's tree: a copy already running on the same display is
// said in one line and the script ends without an error; a copy on another
// display does not stand in the way, and the demo opens there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_demo_tree.h"
#include "ui/support/xvfb_demo.h"

namespace {

namespace fs = std::filesystem;
using orv::ui::testing::xvfb::HaveXvfbTools;
using orv::ui::testing::xvfb::kBuild;
using orv::ui::testing::xvfb::ReadAll;
using orv::ui::testing::xvfb::RunUnderXvfb;

TEST(XvfbRunDemo, OneCopyPerDisplay) {
    if (!HaveXvfbTools())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (tools/install-deps.sh installs them)";
    char pattern[] = "/tmp/orv-xvfb-rundemo-XXXXXX";
    const fs::path root = mkdtemp(pattern);
    orv::testing::MakeRunDemoTree(root);
    // The first copy's own demo folder.
    const fs::path first = root / "first";
    orv::testing::CopyDemoProject(first);

    // Waits for the frame on the current display; its window id goes to $w.
    const std::string waitFrame =
        "w=; for i in $(seq 1 150); do\n"
        "  w=$(xdotool search --onlyvisible --name '^ORVANTE-V831/2-QX$' 2>/dev/null | head -1)\n"
        "  [ -n \"$w\" ] && break; sleep 0.2\n"
        "done\n";
    {
        std::ofstream other(root / "other.sh");
        other << "set -u\n"
              << "cd '" << root.string() << "'\n"
              << "bash tools/run-demo.sh build > other.log 2>&1 &\n"
              << "p=$!\n"
              << waitFrame << "[ -n \"$w\" ] && echo opened > other.txt\n"
              << "kill $p; wait $p\n"
              << "exit 0\n";
        std::ofstream session(root / "session.sh");
        session << "set -u\n"
                << "cd '" << first.string() << "'\n"
                << "export XDG_RUNTIME_DIR='" << (root / "run").string() << "'\n"
                << "export QT_QPA_PLATFORM=xcb\n"
                << "unset WAYLAND_DISPLAY\n"
                << "'" << (kBuild / "bin/orvante").string() << "' > program.log 2>&1 &\n"
                << "pid=$!\n"
                << waitFrame << "[ -n \"$w\" ] || { kill $pid; exit 3; }\n"
                << "cd '" << root.string() << "'\n"
                // The platform is left to the script, as a user's shell leaves it.
                << "unset QT_QPA_PLATFORM\n"
                << "timeout 30 bash tools/run-demo.sh build > same.log 2>&1; echo $? > same.status\n"
                << "timeout 60 xvfb-run -a -s '-screen 0 1280x1024x24' bash other.sh > other-xvfb.log 2>&1\n"
                << "kill $pid; wait $pid\n"
                << "exit 0\n";
    }
    const int status = RunUnderXvfb(root / "session.sh", root / "xvfb.log", first / "program.log", 150);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << status << "\n" << ReadAll(root / "xvfb.log") << ReadAll(first / "program.log");
    const std::string same = ReadAll(root / "same.log");
    EXPECT_EQ(ReadAll(root / "same.status"), "0\n") << same;
    EXPECT_EQ(same.find("ORVANTE already runs on the display"), 0u) << same;
    EXPECT_EQ(same.find('\n'), same.size() - 1) << "one line:\n" << same;
    EXPECT_EQ(ReadAll(root / "other.txt"), "opened\n")
        << ReadAll(root / "other-xvfb.log") << ReadAll(root / "other.log");
    fs::remove_all(root);
}

}  // namespace
