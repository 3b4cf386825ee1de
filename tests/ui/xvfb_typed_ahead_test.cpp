// Keys typed ahead into the window program's command window, on a real X
// display with xdotool at 5 ms a key: twelve pairs of a watch (W, whose
// Watch window comes up meanwhile) and a PRINTF, then twelve F10 presses and
// a last PRINTF, all typed before the first lines have run. Every line runs
// whole and in order (the session log shows them), and every F10 steps. The
// screenshot is kept under the build folder (artifacts/xvfb-typed-ahead.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ui/support/xvfb_demo.h"

namespace {

using namespace orv::ui::testing::xvfb;

const char kSession[] = R"(log=program.log
waitfor() {
  for i in $(seq 1 300); do grep -aq "$2" "$1" 2>/dev/null && return 0; sleep 0.2; done
  echo "no $2 in $1"; return 1
}
: > keys.xdo
for n in $(seq 1 12); do
  printf '%s\n' "type --delay 5 \"W ?probe.level+$n\"" "key --delay 5 Return" \
    "type --delay 5 \"PRINTF 'mark-$n\\n'\"" "key --delay 5 Return" >> keys.xdo
done
for n in $(seq 1 12); do echo "key --delay 5 F10" >> keys.xdo; done
printf '%s\n' "type --delay 5 \"PRINTF 'steps ticks=&d\\n',VAL(ticks)\"" "key --delay 5 Return" >> keys.xdo
start
# init.mcr loads the demo and opens the session log last.
waitfor $log '^button 414 ' || { kill $pid; exit 4; }
waitfor session.log '>' || { kill $pid; exit 5; }
xdotool windowfocus --sync $w 2>/dev/null
xdotool key ctrl+alt+c
xdotool keys.xdo
waitfor session.log 'steps ticks=' || { import -window root "$ART/xvfb-typed-ahead.png"; kill $pid; exit 6; }
import -window root "$ART/xvfb-typed-ahead.png"
kill $pid
wait $pid
exit 0
)";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class XvfbTypedAhead : public SessionTest {};

TEST_F(XvfbTypedAhead, LinesAndStepKeysTypedWhileCommandsRunAllRunInOrder) {
    const fs::path dir = DemoFolder("orv-xvfb-typed");
    {
        std::ofstream mcr(dir / "init.mcr");
        mcr << "L demo.elf\nSYSC morva_syscall\n> session.log\n";
    }
    fs::copy_file(kDemoSource / "ZVQV831Q.QPJ", dir / "ZVQV831Q.QPJ");
    fs::remove(kArtifacts / "xvfb-typed-ahead.png");
    WriteSession(dir, kSession);
    const int status = RunSession(dir, 150);
    const std::string log = ReadAll(dir / "session.log");
    ASSERT_TRUE(Succeeded(status)) << status << "\n" << ReadAll(dir / "xvfb.log") << log;

    // Each typed line echoed whole, then its output, in the order typed.
    std::vector<std::string> expected;
    for (int n = 1; n <= 12; ++n) {
        expected.push_back(">W ?probe.level+" + std::to_string(n));
        expected.push_back(">PRINTF 'mark-" + std::to_string(n) + "\\n'");
        expected.push_back("mark-" + std::to_string(n));
    }
    std::vector<std::string> seen;
    for (const std::string& line : Lines(log))
        if (line.starts_with(">W ") || line.starts_with(">PRINTF 'mark") || line.starts_with("mark-"))
            seen.push_back(line);
    EXPECT_EQ(seen, expected) << log;
    // Twelve steps from the start: main's loop has counted three ticks
    // (eight to eleven steps count two).
    EXPECT_NE(log.find("steps ticks=3\r\n"), std::string::npos) << log;
    fs::remove_all(dir);
}

}  // namespace
