// The window program's dialogs and window menus typed into as a user does,
// under a virtual X display with xdotool: every dialog that opens holding a
// text (the Register window's value, the Watch window's Ins sequence, the
// Inspect window's range, the Break window's Ins, find, the Memory window's
// data entry) takes what is typed in place of that text, in the field the
// user types in; the Inspect window's change dialog opens empty; Alt+F10
// opens a list window's menu without running the target; and 環境設定
// without its setup program says so and the session goes on. What each
// dialog's OK took is read from the program's field lines
// (ORVANTE_PRINT_POSITIONS). Screenshots are kept under the build folder
// (artifacts/xvfb-dialogs-*.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ui/support/xvfb_demo.h"

namespace {

using namespace orv::ui::testing::xvfb;

const char kSession[] = R"(log=program.log
count() { grep -c "$1" $log; }
# Waits until more lines than $2 match $1, up to $3 tenths of a second.
more() { for i in $(seq 1 ${3:-600}); do [ $(count "$1") -gt $2 ] && return 0; sleep 0.1; done; echo "no more $1"; return 1; }
shot() { import -window root "$ART/xvfb-dialogs-$1.png"; }
fail() { shot "fail-$1"; echo "failed at $1"; kill $pid; exit $2; }
# The keys given open a dialog (every one has the Help button 9).
dialog() { n=$(count '^control 9 '); xdotool key --delay 60 "$@"; more '^control 9 ' $n && sleep 0.3; }
# Types a text and Return, and waits for the OK to take the dialog's fields.
answer() {
  d=$(count '^control 9 '); n=$(count "^field $1 ")
  xdotool type --delay 60 "$2"; xdotool key Return; more "^field $1 " $n
}
# The dialog that opens again after the last answer.
again() { more '^control 9 ' $d && sleep 0.3; }
# Alt+F10 in the active window opens its menu and runs nothing.
altf10() {
  pcs=$(count '^pc '); items=$(count '^item ')
  xdotool key alt+F10
  more '^item ' $items 100 || echo "$1: no menu" >> results.txt
  sleep 0.5; shot "$1-menu"; xdotool key Escape; sleep 1.5
  [ $(count '^pc ') -eq $pcs ] || echo "$1: the target ran" >> results.txt
}
start
for i in $(seq 1 600); do grep -q ready ready.log 2>/dev/null && break; sleep 0.1; done
grep -q ready ready.log || fail start 4
xdotool windowfocus --sync $w 2>/dev/null
touch results.txt
# The Register window: R12 changed to 5.
xdotool key ctrl+alt+r; sleep 0.5
xdotool key --delay 40 Down Down Down Down Down Down Down Down Down Down Down Down
dialog Return || fail register 5
shot register
answer 110 5 || fail register-ok 6
sleep 0.5
altf10 register
# The Watch window's Ins asks for one expression after another.
xdotool key ctrl+alt+w; sleep 0.5
dialog Insert || fail watch 7
answer 115 probe || fail watch-probe 8
again || fail watch-second 9
shot watch-second
answer 115 ticks || fail watch-ticks 10
again || fail watch-third 11
xdotool key Escape; sleep 0.5
altf10 watch
# An Inspect window on the array: its range, then a new value.
xdotool key ctrl+alt+c; sleep 0.5
xdotool type --delay 40 'INS history'; xdotool key Return; sleep 1.5
dialog r || fail range 12
shot range
answer 101 1,2 || fail range-ok 13
sleep 0.5
dialog c || fail change 14
shot change
answer 102 5 || fail change-ok 15
xdotool key Escape; sleep 0.5
# The Break window's Ins, twice.
xdotool key ctrl+alt+b; sleep 0.5
dialog Insert || fail break 16
answer 116 record || fail break-record 17
sleep 0.5
dialog Insert || fail break-second 18
shot break-second
answer 116 scale || fail break-scale 19
# Find in the command window's output, twice.
xdotool key ctrl+alt+c; sleep 0.5
dialog ctrl+q ctrl+f || fail find 20
answer 107 demo || fail find-demo 21
sleep 0.5
dialog ctrl+q ctrl+f || fail find-second 22
shot find-second
answer 107 ready || fail find-ready 23
sleep 0.5
# File > 環境設定 without the setup program beside the debugger.
n=$(count '^box ')
xdotool mousemove $(grep '^menu 406 ' $log | tail -1 | awk '{print $3, $4}') click 1; sleep 0.7
xdotool mousemove $(grep '^item 511 ' $log | tail -1 | awk '{print $3, $4}') click 1
more '^box ' $n 100 || fail setup 24
sleep 0.5; shot setup
xdotool key Return; sleep 2
kill -0 $pid 2>/dev/null || fail setup-ended 25
grep '^box ' $log | tail -1 | grep -q 'ORVANTE ERROR' || { sleep 1; xdotool key Return; sleep 2; }
kill -0 $pid 2>/dev/null || fail setup-ended 26
# The Memory window's data entry on its cursor item.
xdotool key ctrl+alt+m; sleep 0.5
dialog e || fail memory 27
shot memory
answer 104 09 || fail memory-ok 28
xdotool key Escape; sleep 0.5
echo done >> results.txt
kill $pid
wait $pid
exit 0
)";

class XvfbDialogKeys : public SessionTest {};

TEST_F(XvfbDialogKeys, TypedTextReplacesWhatTheFieldHeldAndAltF10OpensTheMenu) {
    const fs::path dir = DemoFolder("orv-xvfb-dialogs");
    {
        std::ofstream mcr(dir / "init.mcr");
        mcr << "L demo.elf\nSYSC morva_syscall\n> ready.log\nPRINTF 'ready\\n'\n>\n";
    }
    fs::copy_file(kDemoSource / "ZVQV831Q.QPJ", dir / "ZVQV831Q.QPJ");
    WriteSession(dir, kSession);
    const int status = RunSession(dir, 300);
    const std::string log = ReadAll(dir / "program.log");
    ASSERT_TRUE(Succeeded(status)) << status << "\n" << ReadAll(dir / "xvfb.log") << log;
    EXPECT_EQ(ReadAll(dir / "results.txt"), "done\n");
    for (const char* line : {
             "field 110 135 5\n",                   // R12 = 5
             "field 115 text probe\n",              // the first watch
             "field 115 text ticks\n",              // the second, not "probeticks"
             "field 101 text 1,2\n",                // not "0,31,2"
             "field 102 text 5\n",                  // the change dialog opens empty
             "field 116 address scale\n",           // not "recordscale"
             "field 107 text ready\n",              // not "demoready"
             "field 104 address 00000000\n",        // the address stays
             "field 104 data 09\n",                 // and the data is typed
         })
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    EXPECT_NE(log.find("box ORVANTE ERROR: ZVQSETUP.EXE"), std::string::npos) << log;
    fs::remove_all(dir);
}

}  // namespace
