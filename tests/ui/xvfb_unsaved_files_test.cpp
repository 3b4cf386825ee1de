// The window program's exit under a virtual X display when neither the
// project file (read-only: nobody may write it) nor the state file (a
// folder has its name) can be saved: after the close question, one box for
// each file, naming it, and the program ends normally; the project file
// keeps its bytes and mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>

#include "ui/support/xvfb_demo.h"

namespace {

using namespace orv::ui::testing::xvfb;

// File > Exit; Return answers the question and every box after it, until
// the program has ended.
const char kSession[] = R"(start
waitfor() { for i in $(seq 1 150); do grep -q "$1" program.log && return 0; sleep 0.2; done; echo "no $1"; return 1; }
waitfor '^button 538 ' || exit 4
xdotool windowfocus --sync $w 2>/dev/null
xdotool key alt; sleep 0.4
xdotool key Down; sleep 0.5
xdotool key Up; sleep 0.3
xdotool key Return
waitfor '^box Exit ORVANTE' || exit 5
for i in $(seq 1 60); do
  kill -0 $pid 2>/dev/null || break
  xdotool key Return; sleep 0.5
done
kill -0 $pid 2>/dev/null && exit 6
wait $pid
echo "exit $?" >> program.log
exit 0
)";

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class XvfbUnsavedFiles : public SessionTest {};

TEST_F(XvfbUnsavedFiles, EachFileThatCannotBeSavedIsSaidOnce) {
    const fs::path dir = DemoFolder("orv-xvfb-unsaved");
    fs::copy_file(kDemoSource / "ZVQV831Q.QPJ", dir / "ZVQV831Q.QPJ");
    const std::string project = ReadAll(dir / "ZVQV831Q.QPJ");
    fs::permissions(dir / "ZVQV831Q.QPJ", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(dir / "ZVQV831Q.DAT");
    WriteSession(dir, kSession);
    const int status = RunSession(dir, 150);
    const std::string log = ReadAll(dir / "program.log");
    ASSERT_TRUE(Succeeded(status)) << status << "\n" << ReadAll(dir / "xvfb.log") << log;
    EXPECT_NE(log.find("\nexit 0\n"), std::string::npos) << log;
    EXPECT_EQ(Count(log, "box ORVANTE ERROR: Can't Write ZVQV831Q.QPJ"), 1u) << log;
    EXPECT_EQ(Count(log, "box ORVANTE ERROR: Can't Write ZVQV831Q.DAT"), 1u) << log;
    EXPECT_EQ(Count(log, "box ORVANTE ERROR"), 2u) << "no other box:\n" << log;
    EXPECT_EQ(ReadAll(dir / "ZVQV831Q.QPJ"), project);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "ZVQV831Q.QPJ").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_TRUE(fs::is_directory(dir / "ZVQV831Q.DAT"));
    fs::remove_all(dir);
}

}  // namespace
