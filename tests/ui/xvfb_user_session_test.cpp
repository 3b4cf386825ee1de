// The window program used as a user does, under a virtual X display with
// xdotool: the Run menu by Alt and the arrow keys to a breakpoint, Step and
// Help > About by clicks at the places the program prints
// (ORVANTE_PRINT_POSITIONS), the tool-bar customisation's Reset and OK, typing
// into the memo, and File > Exit answered with Return. Screenshots of every
// step are kept under the build folder (artifacts/xvfb-user-*.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ui/support/xvfb_demo.h"

namespace {

using namespace orv::ui::testing::xvfb;

const char kSession[] = R"(log=program.log
at() { grep "^$1 $2 " $log | tail -1 | awk '{print $3, $4}'; }
waitfor() { for i in $(seq 1 150); do grep -q "$1" $log && return 0; sleep 0.2; done; echo "no $1"; return 1; }
shot() { import -window root "$ART/xvfb-user-$1.png"; }
click() { p=$(at "$1" "$2"); [ -n "$p" ] || { echo "no $1 $2"; return 1; }; xdotool mousemove $p click 1; sleep 0.7; }
pcs() { grep -c '^pc ' $log; }
start
waitfor '^button 414 ' || { kill $pid; exit 4; }
# init.mcr loads the demo and sets the breakpoint.
sleep 3
xdotool windowfocus --sync $w 2>/dev/null
shot 1-start
# The Run menu by Alt and the arrow keys: Go.
xdotool key alt; sleep 0.4
xdotool key Right Right Right Right; sleep 0.3
xdotool key Down; sleep 0.5
shot 2-run-menu
xdotool key Return
waitfor '^pc 00001058' || { shot fail-go; kill $pid; exit 5; }
sleep 0.5
shot 3-breakpoint
# Step by the tool-bar button.
n=$(pcs)
click button 414 || { kill $pid; exit 6; }
for i in $(seq 1 50); do [ $(pcs) -gt $n ] && break; sleep 0.2; done
[ $(pcs) -gt $n ] || { shot fail-step; kill $pid; exit 7; }
shot 4-step
# Help > About by clicks (its OK button is control 1); Return closes it.
click menu 486 || { kill $pid; exit 8; }
shot 5-help-menu
click item 530 || { kill $pid; exit 9; }
waitfor '^control 1 ' ; sleep 0.5
shot 6-about
xdotool key Return; sleep 0.5
# The tool-bar customisation: Reset and OK.
click menu 400 || { kill $pid; exit 10; }
click item 402 || { kill $pid; exit 11; }
waitfor '^control 103 ' || { kill $pid; exit 12; }
click control 103
shot 7-custom
click control 1
shot 8-toolbar
# Typing into the memo, brought up by its window-bar button.
click button 538 || { kill $pid; exit 13; }
xdotool type --delay 50 'hello memo'
sleep 0.5
shot 9-memo
# File > Exit, and Return answers the question.
xdotool key alt; sleep 0.4
xdotool key Down; sleep 0.5
xdotool key Up; sleep 0.3
shot 10-file-menu
xdotool key Return; sleep 1
shot 11-exit-question
xdotool key Return
for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
wait $pid
echo $? > exit-code.txt
exit 0
)";

class XvfbUserSession : public SessionTest {};

TEST_F(XvfbUserSession, RunMenuStepAboutToolBarMemoAndExit) {
    const fs::path dir = DemoFolder("orv-xvfb-user");
    {
        std::ofstream mcr(dir / "init.mcr");
        mcr << "L demo.elf\nSYSC morva_syscall\nBP .demo.c:25\n";
    }
    // A short tool bar that Reset replaces with the default set.
    std::string project = ReadAll(kDemoSource / "ZVQV831Q.QPJ");
    const std::size_t at = project.find("Tool Bar=");
    ASSERT_NE(at, std::string::npos);
    project.replace(at, project.find("\r\n", at) - at, "Tool Bar=5,406,-1,414,416");
    {
        std::ofstream qpj(dir / "ZVQV831Q.QPJ", std::ios::binary);
        qpj << project;
    }
    WriteSession(dir, kSession);
    const int status = RunSession(dir, 150);
    ASSERT_TRUE(Succeeded(status)) << status << "\n" << ReadAll(dir / "xvfb.log") << ReadAll(dir / "program.log");
    EXPECT_EQ(ReadAll(dir / "exit-code.txt"), "0\n") << ReadAll(dir / "program.log");
    EXPECT_EQ(ReadAll(dir / "Memo.VQ"), "hello memo");
    const std::string saved = ReadAll(dir / "ZVQV831Q.QPJ");
    EXPECT_NE(saved.find(",406,407,-1,411,413,414,415,416,-1,422,423,-1,419,-1,420\r\n"), std::string::npos) << saved;
    fs::remove_all(dir);
}

}  // namespace
