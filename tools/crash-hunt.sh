#!/usr/bin/env bash
# A seeded random-input session of the window program on the demo, under a
# virtual X display: window keys and window-bar buttons (weighted highest),
# typed commands, keys with and without modifiers, menus, clicks, double
# clicks, drags, frame resizes and settings dialogs opened and cancelled.
# It fails on a crash, a sanitizer report or a hang (the frame's event loop
# stays silent for 20 s), printing the seed and the last 50 actions and
# keeping a screenshot and the program's log under <build>/artifacts.
#
#   tools/crash-hunt.sh <build folder> <seed> <seconds>
#
# Meant for the sanitizer build (make asan runs it); any build works. The
# same seed gives the same actions; what the program makes of them depends
# on timing. The session starts from the demo as make demo ships it: its
# project file (second code window minimised) and init.mcr's load.
set -u
if [ $# -ne 3 ]; then
  echo "usage: $0 <build folder> <seed> <seconds>" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seed=$2
seconds=$3
top=$(cd "$(dirname "$0")/.." && pwd)
self="$top/tools/crash-hunt.sh"

# Outside the virtual display: start one and run again inside it. Several
# sessions may pick the same free display at once (xvfb-run -a only looks
# for a lock file); the one that lost it tries again.
if [ -z "${ORV_CRASH_HUNT_INSIDE:-}" ]; then
  for cmd in xvfb-run xdotool import; do
    command -v $cmd > /dev/null 2>&1 || { echo "crash hunt: $cmd is not installed (tools/install-deps.sh)"; exit 0; }
  done
  for attempt in 1 2 3; do
    ORV_CRASH_HUNT_INSIDE=1 timeout -k 10 $((seconds + 240)) \
      xvfb-run -a -s '-screen 0 1280x1024x24' bash "$self" "$@"
    rc=$?
    [ $rc -ne 75 ] && exit $rc
    sleep $((attempt * 2))
  done
  exit 1
fi

art="$build/artifacts"
mkdir -p "$art"
dir=$(mktemp -d /tmp/orv-crash-hunt-XXXXXX)
demo="$build/examples/demo"
for f in demo.elf demo.c crt0.s ZVQV831Q.CFG init.mcr; do cp "$demo/$f" "$dir/"; done
cp "$top/examples/demo/ZVQV831Q.QPJ" "$dir/"
mkdir -m 700 "$dir/run"
cd "$dir"
export XDG_RUNTIME_DIR="$dir/run" QT_QPA_PLATFORM=xcb ORVANTE_PRINT_POSITIONS=1
# The system's D-Bus, X and font libraries keep allocations to the end,
# which are not ours.
printf 'leak:libdbus-1.so\nleak:libxcb\nleak:libfontconfig\nleak:libX11\n' > lsan.supp
export LSAN_OPTIONS="suppressions=$dir/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1
log="$dir/program.log"
prefix="$art/crash-hunt-$seed"
rm -f "$prefix"-*

RANDOM=$seed
R=0
pick() { R=$((RANDOM % $1)); }

actions=()
note() {
  actions+=("$(printf '%4d %s' "${#actions[@]}" "$*")")
}

pid=
frame=
start_program() {
  "$build/bin/orvante" >> "$log" 2>&1 &
  pid=$!
  frame=
  for _ in $(seq 1 300); do
    frame=$(xdotool search --onlyvisible --name '^ORVANTE-V831/2-QX$' 2>/dev/null | head -1)
    [ -n "$frame" ] && break
    kill -0 $pid 2> /dev/null || break
    sleep 0.2
  done
  if [ -z "$frame" ]; then
    grep -q 'could not connect to display' "$log" && exit 75
    fail "the frame never appeared"
  fi
  for _ in $(seq 1 150); do
    grep -q '^button 544 ' "$log" && break
    sleep 0.2
  done
  # init.mcr loads the demo.
  sleep 2
  alive_count=$(grep -c '^alive ' "$log")
  alive_at=$SECONDS
  frame_geometry
  import -window root "$prefix-last.png" 2> /dev/null
}

report_sanitizer() {
  grep -n -m1 -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|UndefinedBehavior)Sanitizer' "$log"
}

fail() {
  import -window root "$prefix-fail.png" 2> /dev/null
  cp "$log" "$prefix-program.log"
  [ -n "$pid" ] && kill -9 $pid 2> /dev/null
  echo "CRASH HUNT FAILED (seed $seed): $*"
  echo "last actions:"
  local n=${#actions[@]} from=$(( ${#actions[@]} > 50 ? ${#actions[@]} - 50 : 0 ))
  for ((i = from; i < n; ++i)); do echo "  ${actions[$i]}"; done
  echo "program log (tail, without the position lines): $prefix-program.log"
  grep -v -E '^(alive|button|menu|item|control|pc) ' "$log" | tail -n 80
  echo "screenshots: $prefix-last.png (before the last actions), $prefix-fail.png"
  exit 1
}

# A program that ended: a crash, or (random input can choose File > Exit) a
# normal end, after which a new one starts.
check_program() {
  if ! kill -0 $pid 2> /dev/null; then
    wait $pid
    local rc=$?
    report_sanitizer > /dev/null && fail "sanitizer report"
    [ $rc -eq 0 ] || fail "the program ended with status $rc"
    note "(the program closed normally; started again)"
    start_program
    return
  fi
  report_sanitizer > /dev/null && fail "sanitizer report"
  local count
  count=$(grep -c '^alive ' "$log")
  if [ "$count" != "$alive_count" ]; then
    alive_count=$count
    alive_at=$SECONDS
  elif [ $((SECONDS - alive_at)) -ge 20 ]; then
    fail "hang: the frame's event loop has not answered for 20 s"
  fi
}

position() { grep "^$1 $2 " "$log" | tail -1 | awk '{print $3, $4}'; }

# F1 and the Help menu open the help browser, a window of its own that
# covers the frame and takes the keys (there is no window manager to put the
# frame in front again): it goes aside and the frame gets the keys back.
help_aside() {
  local h X
  for h in $(xdotool search --onlyvisible --name '^ORVANTE ヘルプ$' 2> /dev/null); do
    X=0
    eval "$(xdotool getwindowgeometry --shell "$h" 2> /dev/null | grep '^X=')"
    [ "$X" -ge 1280 ] && continue
    xdotool windowmove "$h" 1400 0 2> /dev/null
    xdotool windowfocus "$frame" 2> /dev/null
    note "(the help window moved aside)"
  done
}

# The frame's place and size: random points fall inside it.
fx=0 fy=0 fw=1000 fh=750
frame_geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$frame" 2> /dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  fx=${X:-0} fy=${Y:-0} fw=${WIDTH:-1000} fh=${HEIGHT:-750}
}
random_point() {
  pick $fw; px=$((fx + R))
  pick $fh; py=$((fy + R))
}

click_at() { xdotool mousemove $1 $2 click 1; }

# Window kinds' buttons, the second code window's twice as often.
bar_buttons=(543 542 531 532 533 534 535 536 537 538 539 541 544 544)
window_keys=(0 1 w m r s l t b e h c F1 F2 F3 F4 F5 F6 F7 F8 F9 F10)
commands=("G" "T" "P" "D 0" "L demo.elf" "BP main" "BP record" "BC *" "INS probe" "TD" "W ?probe" "Y 1"
          "? probe" "? *(short*)10000000" "VAL ticks" "ESC" "U main" "R" "K")
plain_keys=(a b c d g p q t x z 0 1 5 9 space Escape Escape Return Return Tab Home End Prior Next Up Down Left Right
            Delete BackSpace Insert)
modifiers=("" "" "shift+" "ctrl+" "alt+" "ctrl+shift+" "ctrl+alt+")
menu_letters=(f e s o r w l h)
# Dialogs by menu title (named by its first item) and item.
dialogs=("400 400" "400 403" "400 404" "400 402" "400 481" "400 510" "400 512" "400 513" "482 482" "486 530"
         "406 406")

act() {
  pick 100
  local w=$R
  if [ $w -lt 18 ]; then
    pick ${#bar_buttons[@]}
    local id=${bar_buttons[$R]} p
    p=$(position button $id)
    note "window-bar button $id at $p"
    [ -n "$p" ] && click_at $p
  elif [ $w -lt 32 ]; then
    pick ${#window_keys[@]}
    note "key ctrl+alt+${window_keys[$R]}"
    xdotool key ctrl+alt+${window_keys[$R]}
  elif [ $w -lt 42 ]; then
    pick ${#commands[@]}
    local c=${commands[$R]} p
    p=$(position button 542)
    note "command '$c' (command window at $p)"
    [ -n "$p" ] && click_at $p
    sleep 0.2
    xdotool type --delay 20 "$c"
    xdotool key Return
  elif [ $w -lt 54 ]; then
    pick ${#plain_keys[@]}
    note "key ${plain_keys[$R]}"
    xdotool key ${plain_keys[$R]}
  elif [ $w -lt 64 ]; then
    pick ${#modifiers[@]}
    local m=${modifiers[$R]}
    pick 12
    note "key ${m}F$((R + 1))"
    xdotool key "${m}F$((R + 1))"
  elif [ $w -lt 68 ]; then
    pick ${#menu_letters[@]}
    local k=${menu_letters[$R]}
    pick 4
    note "menu alt+$k, $R x Down, Escape"
    xdotool key alt+$k
    sleep 0.2
    for ((i = 0; i < R; ++i)); do xdotool key Down; done
    sleep 0.2
    xdotool key Escape Escape
  elif [ $w -lt 72 ]; then
    pick 4
    note "key ctrl+$R"
    xdotool key ctrl+$R
  elif [ $w -lt 82 ]; then
    random_point
    pick 5
    local b=1
    [ $R -eq 0 ] && b=3
    note "click $b at $px $py"
    xdotool mousemove $px $py click $b
    [ $b -eq 3 ] && { sleep 0.3; xdotool key Escape; }
  elif [ $w -lt 86 ]; then
    random_point
    note "double click at $px $py"
    xdotool mousemove $px $py click --repeat 2 --delay 60 1
  elif [ $w -lt 92 ]; then
    random_point
    local x=$px y=$py
    pick 400; local dx=$((R - 200))
    pick 400; local dy=$((R - 200))
    note "drag from $x $y by $dx $dy"
    # The display is 1280 x 1024; xdotool takes no negative place.
    local tx=$((x + dx)) ty=$((y + dy))
    ((tx < 0)) && tx=0
    ((ty < 0)) && ty=0
    ((tx > 1279)) && tx=1279
    ((ty > 1023)) && ty=1023
    xdotool mousemove $x $y mousedown 1
    sleep 0.1
    xdotool mousemove $(((x + tx) / 2)) $(((y + ty) / 2))
    sleep 0.1
    xdotool mousemove $tx $ty mouseup 1
  elif [ $w -lt 95 ]; then
    pick 900; local width=$((R + 300))
    pick 700; local height=$((R + 250))
    note "frame size $width x $height"
    xdotool windowsize "$frame" $width $height
    sleep 0.3
    frame_geometry
  else
    pick ${#dialogs[@]}
    local d=(${dialogs[$R]}) p
    p=$(position menu ${d[0]})
    note "dialog: menu ${d[0]} at $p, item ${d[1]}, Escape"
    [ -n "$p" ] && click_at $p
    sleep 0.4
    p=$(position item ${d[1]})
    [ -n "$p" ] && click_at $p
    sleep 1
    xdotool key Escape
    sleep 0.2
    xdotool key Escape
  fi
}

echo "crash hunt: seed $seed, $seconds s, in $dir"
start_program
end=$((SECONDS + seconds))
while [ $SECONDS -lt $end ]; do
  act
  pick 4
  sleep 0.$((R * 2 + 1))
  check_program
  help_aside
  [ $((${#actions[@]} % 20)) -eq 0 ] && import -window root "$prefix-last.png" 2> /dev/null
done

# The end: the program closes through File > Exit, so that what it does at
# its end (saving, the leak check) is checked too.
note "(end) Escape, File > Exit, Return"
help_aside
xdotool key Escape Escape Escape
sleep 0.5
p=$(position menu 406)
[ -n "$p" ] && click_at $p
sleep 0.5
p=$(position item 24310)
[ -n "$p" ] && click_at $p
sleep 1
xdotool key Return
for _ in $(seq 1 100); do kill -0 $pid 2> /dev/null || break; sleep 0.2; done
if kill -0 $pid 2> /dev/null; then
  echo "crash hunt: the program did not close by File > Exit; ended"
  kill $pid
  wait $pid 2> /dev/null
  report_sanitizer > /dev/null && fail "sanitizer report"
else
  wait $pid
  rc=$?
  report_sanitizer > /dev/null && fail "sanitizer report"
  [ $rc -eq 0 ] || fail "the program ended with status $rc"
fi
echo "crash hunt: seed $seed passed, ${#actions[@]} actions"
cd /
rm -rf "$dir"
exit 0
