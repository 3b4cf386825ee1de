// The window program on a virtual X display, driven with xdotool at the
// places it prints (ORVANTE_PRINT_POSITIONS): a tool button's hint ends when
// the pointer has left the button, also after a menu over the tool bar led
// to a dialog; help asked for in a dialog opens in front of it, inside the
// screen, and takes keys while the dialog is open; Qt's own dialogs and
// buttons speak Japanese. Screenshots are kept under the build folder
// (artifacts/xvfb-hint-*.png, xvfb-help-*.png, xvfb-texts-*.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ui/support/xvfb_demo.h"

namespace {

using namespace orv::ui::testing::xvfb;

// Clicks at printed places and waits for lines printed after a mark.
const char kHelpers[] = R"S(log=program.log
waitfor() { for i in $(seq 1 150); do grep -q "$1" $log && return 0; sleep 0.2; done; echo "no $1"; return 1; }
mark() { m=$(wc -l < $log); }
since() { tail -n +$((m + 1)) $log; }
waitnew() { for i in $(seq 1 150); do since | grep -q "$1" && return 0; sleep 0.2; done; echo "no new $1"; return 1; }
at() { grep "^$1 $2 " $log | tail -1 | awk '{print $3, $4}'; }
click() { p=$(at "$1" "$2"); [ -n "$p" ] || { echo "no $1 $2"; return 1; }; xdotool mousemove $p click 1; sleep 0.3; }
# Opens a menu by its title and clicks one of its items.
menu() {
  mark
  click menu $1 || return 1
  waitnew "^item $2 " || return 1
  xdotool mousemove $(since | grep "^item $2 " | tail -1 | awk '{print $3, $4}') click 1
}
start
waitfor '^button 414 ' || { kill $pid; exit 4; }
sleep 2
xdotool windowfocus --sync $w 2>/dev/null
)S";

class XvfbHelpHintsTexts : public SessionTest {
protected:
    // Runs the body on the demo and ends the program; the body fails the
    // test by an exit code other than 0 (r).
    void Run(const std::string& prefix, const std::string& body) {
        const fs::path dir = DemoFolder(prefix);
        fs::copy_file(kDemoBuild / "init.mcr", dir / "init.mcr");
        fs::copy_file(kDemoSource / "ZVQV831Q.QPJ", dir / "ZVQV831Q.QPJ");
        WriteSession(dir, std::string(kHelpers) + "r=0\n" + body + "\nkill $pid\nwait $pid\nexit $r\n");
        const int status = RunSession(dir, 120);
        EXPECT_TRUE(Succeeded(status)) << prefix << ": " << status << "\n"
                                       << ReadAll(dir / "xvfb.log") << ReadAll(dir / "program.log");
        if (Succeeded(status)) fs::remove_all(dir);
    }
};

// The pointer rests on a tool button (its hint shows), then the Find item of
// the 検索 menu, which lies over the tool bar, opens the find dialog; Esc
// closes it and the pointer goes to the code window: the hint ends, and the
// run state and the program counter show again.
TEST_F(XvfbHelpHintsTexts, AToolButtonsHintEndsOnceThePointerHasLeftIt) {
    Run("orv-xvfb-hint", R"S(
mark
xdotool mousemove $(at button 411); sleep 0.5
xdotool mousemove_relative 1 0
waitnew '^hint [^-]' || { kill $pid; exit 5; }
menu 482 482 || { kill $pid; exit 6; }
waitfor '^control 1 ' || { kill $pid; exit 7; }
import -window root "$ART/xvfb-hint-1-dialog.png"
xdotool key Escape; sleep 0.5
xdotool mousemove 300 300; sleep 0.2
xdotool mousemove_relative 0 5
for i in $(seq 1 50); do
  [ "$(grep '^hint ' $log | tail -1)" = "hint - 0 0" ] && break
  sleep 0.2
done
import -window root "$ART/xvfb-hint-2-after.png"
grep '^hint ' $log | tail -1
[ "$(grep '^hint ' $log | tail -1)" = "hint - 0 0" ] || r=8
)S");
}

// Help asked for in the font dialog (frame as placed) and in the source-file
// dialog (frame over the whole screen): the help window is the dialog's
// own (the window manager keeps it in front of it), it is the window seen at
// its middle, it lies inside the 1280x1024 screen, and it follows a link
// while the dialog is still open.
TEST_F(XvfbHelpHintsTexts, HelpFromADialogComesToTheFrontInsideTheScreen) {
    // Opens the dialog by its menu item, presses its Help button and looks
    // at the help window (screenshot artifacts/xvfb-help-<name>.png).
    const auto session = [](const std::string& setup, const std::string& menu, const std::string& help,
                            const std::string& name) {
        return setup + "\nmenu " + menu + " || { kill $pid; exit 5; }\nwaitfor '^control " + help +
               " ' || { kill $pid; exit 6; }\nsleep 0.3\nmark\nclick control " + help + "\nshot=" + name +
               R"S(
waitnew '^help ' || r=20
sleep 0.5
import -window root "$ART/xvfb-help-$shot.png"
h=$(xdotool search --name 'ORVANTE ヘルプ' | head -1)
[ $r = 0 ] && [ -z "$h" ] && r=21
if [ $r = 0 ] && ! xprop -id $h WM_TRANSIENT_FOR | grep -q 'window id'; then echo "help is no dialog's own"; r=22; fi
if [ $r = 0 ]; then
  set -- $(since | grep '^help ' | tail -1 | sed 's/x/ /')
  hw=$2; hh=$3; hx=$4; hy=$5
  echo "help at $hx,$hy size ${hw}x$hh"
  [ $hx -ge 0 ] && [ $hy -ge 0 ] && [ $((hx + hw)) -le 1280 ] && [ $((hy + hh)) -le 1024 ] || r=23
fi
if [ $r = 0 ]; then
  xdotool mousemove $((hx + hw / 2)) $((hy + hh / 2)); sleep 0.3
  eval $(xdotool getmouselocation --shell)
  [ "$WINDOW" = "$h" ] || { echo "under the pointer: $WINDOW, help: $h"; r=24; }
fi
if [ $r = 0 ]; then
  mark
  xdotool click 1; sleep 0.3
  xdotool key Tab; sleep 0.3
  xdotool key Return
  waitnew '^help-page 4.html' || r=25
fi
)S";
    };
    Run("orv-xvfb-help-font", session("", "400 403", "1038", "font"));
    Run("orv-xvfb-help-module",
        session("xdotool windowmove $w 0 0 windowsize $w 1280 1024; sleep 1", "410 447", "9", "module"));
}

// The Load dialog, the exit box and the font dialog show Qt's own texts in
// Japanese.
TEST_F(XvfbHelpHintsTexts, QtsOwnDialogsAndButtonsSpeakJapanese) {
    Run("orv-xvfb-texts", R"S(
texts() { since | grep '^text ' | sed 's/^text //; s/ 0 0$//'; }
expect() { texts | grep -qxF "$1" || { echo "no text '$1' in: $(texts | tr '\n' '|')"; return 1; }; }
refuse() { ! texts | grep -q "$1" || { echo "English '$1' in: $(texts | tr '\n' '|')"; return 1; }; }
mark
click button 406
waitnew '^text ' || { kill $pid; exit 5; }
sleep 0.5
import -window root "$ART/xvfb-texts-1-load.png"
expect 'ファイル名(&N):' && expect 'ファイルの種類:' && expect 'キャンセル' || { kill $pid; exit 6; }
refuse 'File name' && refuse 'Look in' || { kill $pid; exit 6; }
xdotool key Escape; sleep 0.5
menu 406 24310 || { kill $pid; exit 7; }
waitnew '^text ' || { kill $pid; exit 8; }
sleep 0.5
import -window root "$ART/xvfb-texts-2-exit.png"
expect 'キャンセル' && refuse 'Cancel' || { kill $pid; exit 9; }
xdotool key Escape; sleep 0.5
menu 400 403 || { kill $pid; exit 10; }
waitnew '^text ' || { kill $pid; exit 11; }
sleep 0.5
import -window root "$ART/xvfb-texts-3-font.png"
expect 'キャンセル' && expect 'ヘルプ' && refuse 'Cancel' || { kill $pid; exit 12; }
xdotool key Escape; sleep 0.5
)S");
}

}  // namespace
