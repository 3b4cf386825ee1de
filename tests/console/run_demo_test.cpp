// tools/run-demo.sh, which `make demo` ends with, on a copy of the build's
// tree: without a display it runs the text-mode program, and with a display
// that cannot be reached it says why in one line and runs the text-mode
// program instead of letting the window program end in Qt.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_demo_tree.h"

namespace {

namespace fs = std::filesystem;

class RunDemo : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orv-rundemo-XXXXXX";
        root_ = mkdtemp(pattern);
        orv::testing::MakeRunDemoTree(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs the script with the environment given in front and a script of
    // commands on its standard input; gives what it printed.
    std::string Run(const std::string& environment) {
        {
            std::ofstream f(root_ / "input.txt");
            f << "PRINTF 'in the text-mode program\\n'\nEXIT\n";
        }
        const std::string cmd = "cd '" + root_.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                "XDG_RUNTIME_DIR='" + (root_ / "run").string() + "' " + environment +
                                " timeout 60 bash tools/run-demo.sh build < input.txt > output.txt 2>&1";
        const int status = std::system(cmd.c_str());
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream f(root_ / "output.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    fs::path root_;
    int status_ = -1;
};

TEST_F(RunDemo, WithoutADisplayTheTextModeProgramRuns) {
    const std::string out = Run("");
    EXPECT_EQ(status_, 0) << out;
    EXPECT_NE(out.find("in the text-mode program"), std::string::npos) << out;
    EXPECT_EQ(out.find("cannot be reached"), std::string::npos) << out;
}

TEST_F(RunDemo, ADisplayThatCannotBeReachedIsSaidInOneLine) {
    if (std::system("command -v xdpyinfo > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdpyinfo is not installed (tools/install-deps.sh installs x11-utils)";
    // No X server listens on display 987.
    const std::string out = Run("DISPLAY=:987");
    EXPECT_EQ(status_, 0) << out;
    EXPECT_EQ(out.find("The display \":987\" cannot be reached: the demo runs in the text-mode program.\n"), 0u)
        << out;
    EXPECT_NE(out.find("in the text-mode program\n"), std::string::npos) << out;
}

}  // namespace
