#!/usr/bin/env bash
# Starts the debugger on the bundled demo project. The build puts the demo
# firmware, its sources, the board configuration, init.mcr and the project
# file together in <build>/examples/demo; the debugger runs there with the G
# tool chain's conventions (-XG: the window program takes it from the
# project file's %OPT, the text-mode program from its command line).
#
# The window program is used when a display can be reached; without one the
# text-mode program runs, with a line that says why. When a copy of the
# window program already runs on this display, one line says so and the
# script ends without an error.
set -euo pipefail
build=${1:-build}
shift || true
top=$(cd "$(dirname "$0")/.." && pwd)
demo="$top/$build/examples/demo"
prog="$top/$build/bin/orvante-console"
gui="$top/$build/bin/orvante"
if [ ! -x "$prog" ] || [ ! -f "$demo/demo.elf" ]; then
  echo "The debugger or the demo firmware is not built yet: run 'make demo' first." >&2
  exit 1
fi
cd "$demo"

# The part of the single-copy lock's name that stands for a display, as the
# window program builds it (ui/app/single_instance.cpp): the screen number
# left out, "unix" as the local host, file-name characters only.
display_key() {
  local d=$1 host num
  case "$d" in
    *:*)
      host=${d%:*}
      num=${d##*:}
      num=${num%%.*}
      [ "$host" = unix ] && host=
      d="$host:$num"
      ;;
  esac
  printf '%s' "$d" | tr -c 'A-Za-z0-9._-' '_'
}

# True when a copy of the window program holds the lock of this user and
# display (the file is only looked at, never made).
copy_running() {
  local folder=/tmp key lock
  if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ "${XDG_RUNTIME_DIR#/}" != "$XDG_RUNTIME_DIR" ] &&
     [ -w "$XDG_RUNTIME_DIR" ]; then
    folder=$XDG_RUNTIME_DIR
  fi
  key=$(display_key "${DISPLAY:-${WAYLAND_DISPLAY:-}}")
  lock="$folder/ORVANTE-V831_2-QX-$(id -u)${key:+-$key}.lock"
  [ -f "$lock" ] && [ ! -L "$lock" ] && command -v flock > /dev/null 2>&1 || return 1
  ! flock -n "$lock" true
}

# True when the display answers (Qt would end the program otherwise): the
# X display, else the Wayland display's socket. A platform chosen by hand
# (QT_QPA_PLATFORM) is taken as it is.
display_reachable() {
  [ -n "${QT_QPA_PLATFORM:-}" ] && return 0
  if [ -n "${DISPLAY:-}" ]; then
    command -v xdpyinfo > /dev/null 2>&1 || return 0
    xdpyinfo > /dev/null 2>&1
    return
  fi
  local socket=$WAYLAND_DISPLAY
  [ "${socket#/}" != "$socket" ] || socket="${XDG_RUNTIME_DIR:-}/$socket"
  [ -S "$socket" ]
}

if [ -x "$gui" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  where=${DISPLAY:-${WAYLAND_DISPLAY:-$QT_QPA_PLATFORM}}
  if ! display_reachable; then
    echo "The display \"$where\" cannot be reached: the demo runs in the text-mode program." >&2
  elif copy_running; then
    echo "ORVANTE already runs on the display \"$where\": use that copy, or close it and run 'make demo' again."
    exit 0
  else
    exec "$gui" "$@"
  fi
fi
exec "$prog" -XG "$@"
