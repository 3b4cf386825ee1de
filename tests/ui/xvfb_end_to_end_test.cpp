// The real window program on the demo project under a virtual X display:
// its main window appears with the product caption, and a screenshot of the
// display is kept under the build folder (artifacts/).
#include <gtest/gtest.h>

#include <filesystem>

#include "ui/support/xvfb_demo.h"

namespace {

using namespace orv::ui::testing::xvfb;

const char kSession[] = R"(start
sleep 1
xdotool getwindowname "$w" > caption.txt
painted_shot "$ART/xvfb-startup.png"
kill $pid
wait $pid
exit 0
)";

class XvfbEndToEnd : public SessionTest {};

TEST_F(XvfbEndToEnd, DemoShowsTheMainWindowWithItsCaption) {
    ASSERT_TRUE(fs::exists(kDemoBuild / "demo.elf"));
    const fs::path dir = DemoFolder("orv-xvfb");
    fs::copy_file(kDemoBuild / "init.mcr", dir / "init.mcr");
    fs::copy_file(kDemoSource / "ZVQV831Q.QPJ", dir / "ZVQV831Q.QPJ");
    const fs::path shot = kArtifacts / "xvfb-startup.png";
    fs::remove(shot);
    WriteSession(dir, kSession);
    const int status = RunSession(dir, 90);
    EXPECT_TRUE(Succeeded(status)) << status << "\n" << ReadAll(dir / "xvfb.log") << ReadAll(dir / "program.log");
    EXPECT_EQ(ReadAll(dir / "caption.txt"), "ORVANTE-V831/2-QX\n");
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_GT(fs::file_size(shot), 2000u);
    fs::remove_all(dir);
}

}  // namespace
