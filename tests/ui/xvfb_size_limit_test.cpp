// The window program under a file-size limit smaller than its project file
// and its memo, under a virtual X display: typing into the memo and EXIT
// bring the close question, then one box for each file that could not be
// written (the project file, the memo, the state file); the program ends
// normally (no SIGXFSZ), the project file and the
// memo keep their old bytes, and no work file is left. A screenshot of the
// first such box is kept under the build folder
// (artifacts/xvfb-size-limit.png).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ui/support/xvfb_demo.h"

namespace {

using namespace orv::ui::testing::xvfb;

// The program's output goes through a pipe, which the limit does not touch;
// its exit status is written behind it.
const char kSession[] = R"(set -u
log=program.log
at() { grep "^$1 $2 " $log | tail -1 | awk '{print $3, $4}'; }
waitfor() { for i in $(seq 1 150); do grep -q "$1" $log && return 0; sleep 0.2; done; echo "no $1"; return 1; }
( ulimit -f 1; "$BIN" 2>&1; echo "exit $?" ) | cat > $log &
w=
for i in $(seq 1 150); do
  w=$(xdotool search --onlyvisible --name '^ORVANTE-V831/2-QX$' 2>/dev/null | head -1)
  [ -n "$w" ] && break
  sleep 0.2
done
[ -n "$w" ] || exit 3
waitfor '^button 538 ' || exit 4
sleep 2
xdotool windowfocus --sync $w 2>/dev/null
p=$(at button 538); [ -n "$p" ] || exit 5
xdotool mousemove $p click 1; sleep 0.7
xdotool type --delay 30 'new memo text'
sleep 0.5
# File > Exit, and Return answers the question and every box after it.
xdotool key alt; sleep 0.4
xdotool key Down; sleep 0.5
xdotool key Up; sleep 0.3
xdotool key Return; sleep 1
xdotool key Return; sleep 1
import -window root "$ART/xvfb-size-limit.png"
for i in $(seq 1 40); do
  grep -q '^exit ' $log && break
  xdotool key Return; sleep 0.5
done
grep -q '^exit ' $log || exit 6
exit 0
)";

class XvfbSizeLimit : public SessionTest {};

TEST_F(XvfbSizeLimit, SavesThatCannotFinishKeepTheOldFilesAndTheProgramEndsNormally) {
    const fs::path dir = DemoFolder("orv-xvfb-limit");
    fs::copy_file(kDemoSource / "ZVQV831Q.QPJ", dir / "ZVQV831Q.QPJ");
    const std::string project = ReadAll(dir / "ZVQV831Q.QPJ");
    ASSERT_GT(project.size(), 1024u) << "larger than the limit";
    std::string memo;
    for (int i = 0; i < 40; ++i) memo += "old memo line " + std::to_string(i) + ": kept whole\r\n";
    std::ofstream(dir / "Memo.VQ", std::ios::binary) << memo;
    ASSERT_GT(memo.size(), 1024u);
    WriteSession(dir, kSession);
    const int status = RunSession(dir, 150);
    const std::string log = ReadAll(dir / "program.log");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ReadAll(dir / "xvfb.log") << log;
    EXPECT_NE(log.find("\nexit 0\n"), std::string::npos) << "not ended by the limit's signal:\n" << log;
    EXPECT_EQ(ReadAll(dir / "ZVQV831Q.QPJ"), project);
    EXPECT_EQ(ReadAll(dir / "Memo.VQ"), memo);
    for (const char* file : {"ZVQV831Q.QPJ", "Memo.VQ", "ZVQV831Q.DAT"}) {
        const std::string box = std::string("box ORVANTE ERROR: Can't Write ") + file;
        size_t boxes = 0;
        for (size_t at = log.find(box); at != std::string::npos; at = log.find(box, at + 1)) ++boxes;
        EXPECT_EQ(boxes, 1u) << file << "\n" << log;
    }
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string()[0], '.') << "a work file is left: " << e.path();
    fs::remove_all(dir);
}

}  // namespace
