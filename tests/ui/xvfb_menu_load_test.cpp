// Loads from the window program's File menu on a real X display (Xvfb),
// chosen with the mouse and the Load dialog as a user does: the command
// window prints what a typed load prints, which the session log (opened by
// init.mcr) keeps. The screenshots are kept under the build folder
// (artifacts/xvfb-menu-load.png, artifacts/xvfb-menu-reload.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ui/support/xvfb_demo.h"

namespace {

using namespace orv::ui::testing::xvfb;

// Every wait polls up to 150 times at 0.2 s, about 30 s plus the time of the checks, and each
// failed step kills the program and exits with its own code, 4 to 11, so the status names the
// step. Clicks use the last position printed for a kind and id, since an earlier one may be out of
// date. The Complete count covers the whole log, so the reload waits for 2, not 1.
const char kSession[] = R"(log=program.log
at() { grep "^$1 $2 " $log | tail -1 | awk '{print $3, $4}'; }
waitfor() { for i in $(seq 1 150); do grep -q "$1" $log && return 0; sleep 0.2; done; echo "no $1"; return 1; }
completes() { grep -c Complete session.log 2>/dev/null || echo 0; }
waitcomplete() { for i in $(seq 1 150); do [ $(completes) -ge $1 ] && return 0; sleep 0.2; done; echo "no Complete $1"; return 1; }
click() { p=$(at "$1" "$2"); [ -n "$p" ] || { echo "no $1 $2"; return 1; }; xdotool mousemove $p click 1; sleep 0.7; }
start
waitfor '^menu 406 ' || { kill $pid; exit 4; }
for i in $(seq 1 150); do [ -f session.log ] && break; sleep 0.2; done
sleep 1
# File > Load, and the program's name typed into the dialog.
click menu 406 || { kill $pid; exit 5; }
click item 406 || { kill $pid; exit 6; }
waitfor '^control ' || { kill $pid; exit 7; }
sleep 0.5
xdotool type --delay 20 "$PWD/demo.elf"
xdotool key Return
waitcomplete 1 || { import -window root "$ART/xvfb-menu-load.png"; kill $pid; exit 8; }
sleep 1
import -window root "$ART/xvfb-menu-load.png"
# File > Reload.
click menu 406 || { kill $pid; exit 9; }
click item 407 || { kill $pid; exit 10; }
waitcomplete 2 || { import -window root "$ART/xvfb-menu-reload.png"; kill $pid; exit 11; }
sleep 1
import -window root "$ART/xvfb-menu-reload.png"
kill $pid
wait $pid
exit 0
)";

class XvfbMenuLoad : public SessionTest {};

TEST_F(XvfbMenuLoad, LoadAndReloadPrintTheLinesOfATypedLoad) {
    const fs::path dir = DemoFolder("orv-xvfb-menu-load");
    {
        // Binary mode writes the CR LF as given. The inner scope closes the file before the
        // session starts.
        std::ofstream init(dir / "init.mcr", std::ios::binary);
        init << "> session.log\r\n";
    }
    fs::copy_file(kDemoSource / "ZVQV831Q.QPJ", dir / "ZVQV831Q.QPJ");
    // Shots from an earlier run would satisfy the checks at the end; removing a missing file is no
    // error.
    for (const char* shot : {"xvfb-menu-load.png", "xvfb-menu-reload.png"}) fs::remove(kArtifacts / shot);
    WriteSession(dir, kSession);
    const int status = RunSession(dir, 120);
    ASSERT_TRUE(Succeeded(status)) << status << "\n" << ReadAll(dir / "xvfb.log") << ReadAll(dir / "program.log");
    const std::string log = ReadAll(dir / "session.log");
    const std::string demo = (dir / "demo.elf").string();
    // L is expected from File > Load and LP from File > Reload, both with the full quoted path.
    for (const std::string command : {"L", "LP"}) {
        const std::string lines = ">" + command + " \"" + demo + "\"\r\nLoad " + demo + "\r\n";
        const size_t at = log.find(lines);
        ASSERT_NE(at, std::string::npos) << command << "\n" << log;
        // The search stops at the next prompt, so the Complete of LP cannot count for L. With no
        // later prompt, end is npos and substr runs to the end of the log.
        const size_t end = log.find("\r\n>", at + lines.size());
        EXPECT_NE(log.substr(at, end - at).find("Complete"), std::string::npos) << log;
    }
    for (const char* shot : {"xvfb-menu-load.png", "xvfb-menu-reload.png"}) {
        ASSERT_TRUE(fs::exists(kArtifacts / shot)) << shot;
        EXPECT_GT(fs::file_size(kArtifacts / shot), 2000u) << shot;
    }
    // A failed ASSERT returns before this line, leaving the folder; a failed EXPECT does not.
    fs::remove_all(dir);
}

}  // namespace
