// The window program's text windows on a real X display (Xvfb): the demo's
// first screen, and a breakpoint row right above the program-counter row
// after a step off the breakpoint, typed and keyed as a user does. The
// screenshots are kept under the build folder (artifacts/xvfb-first-
// screen.png, artifacts/xvfb-breakpoint-pc.png).
#include <gtest/gtest.h>

#include <filesystem>

#include "ui/support/xvfb_demo.h"

namespace {

using namespace orv::ui::testing::xvfb;

const char kSession[] = R"(log=program.log
waitfor() { for i in $(seq 1 150); do grep -q "$1" $log && return 0; sleep 0.2; done; echo "no $1"; return 1; }
start
# The demo's init.mcr loads the program: the first screen.
waitfor '^button 414 ' || { kill $pid; exit 4; }
sleep 3
painted_shot "$ART/xvfb-first-screen.png"
# A breakpoint on line 35 typed in the command window, Go to it and a step
# off it to line 36.
xdotool windowfocus --sync $w 2>/dev/null
xdotool key ctrl+alt+c; sleep 0.5
xdotool type --delay 30 'BP .demo.c:35'
xdotool key Return; sleep 0.5
xdotool key F5
waitfor '^pc 000010B0' || { import -window root "$ART/xvfb-breakpoint-pc.png"; kill $pid; exit 5; }
xdotool key F10
waitfor '^pc 000010C8' || { import -window root "$ART/xvfb-breakpoint-pc.png"; kill $pid; exit 6; }
sleep 1
import -window root "$ART/xvfb-breakpoint-pc.png"
kill $pid
wait $pid
exit 0
)";

class XvfbScreens : public SessionTest {};

TEST_F(XvfbScreens, FirstScreenAndABreakpointAboveTheProgramCounterRow) {
    const fs::path dir = DemoFolder("orv-xvfb-screens");
    fs::copy_file(kDemoBuild / "init.mcr", dir / "init.mcr");
    fs::copy_file(kDemoSource / "ZVQV831Q.QPJ", dir / "ZVQV831Q.QPJ");
    for (const char* shot : {"xvfb-first-screen.png", "xvfb-breakpoint-pc.png"}) fs::remove(kArtifacts / shot);
    WriteSession(dir, kSession);
    const int status = RunSession(dir, 120);
    ASSERT_TRUE(Succeeded(status)) << status << "\n" << ReadAll(dir / "xvfb.log") << ReadAll(dir / "program.log");
    for (const char* shot : {"xvfb-first-screen.png", "xvfb-breakpoint-pc.png"}) {
        ASSERT_TRUE(fs::exists(kArtifacts / shot)) << shot;
        EXPECT_GT(fs::file_size(kArtifacts / shot), 2000u) << shot;
    }
    fs::remove_all(dir);
}

}  // namespace
