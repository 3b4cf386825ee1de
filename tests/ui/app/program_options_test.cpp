// The window program asked what it is: --help and --version answer on
// standard output and end, without a display, the single-copy lock or a
// project file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ui/support/xvfb_demo.h"

namespace {

namespace fs = std::filesystem;
using orv::ui::testing::xvfb::kBuild;
using orv::ui::testing::xvfb::ReadAll;

TEST(ProgramOptions, HelpAndVersionNeedNoDisplay) {
    char pattern[] = "/tmp/orv-options-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    struct Case {
        const char* option;
        const char* says;
    };
    for (const Case c : {Case{"--help", "Usage: orvante "}, Case{"--version", "orvante ORVANTE V831/V832 Version"}}) {
        const std::string cmd = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                "XDG_RUNTIME_DIR='" + dir.string() + "' timeout 20 '" +
                                (kBuild / "bin/orvante").string() + "' " + c.option + " > out.txt 2>&1";
        const int status = std::system(cmd.c_str());
        const std::string out = ReadAll(dir / "out.txt");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.option << " " << status << "\n" << out;
        EXPECT_EQ(out.find(c.says), 0u) << out;
        if (std::string(c.option) == "--help") {
            EXPECT_NE(out.find("-XG"), std::string::npos) << out;
        }
        // Nothing was made: no lock, no project file written back.
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename(), "out.txt") << c.option;
    }
    fs::remove_all(dir);
}

}  // namespace
