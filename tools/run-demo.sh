#!/usr/bin/env bash
# Starts the debugger on the bundled demo project. The build puts the demo
# firmware, its sources, the board configuration, init.mcr and the project
# file together in <build>/examples/demo; the debugger runs there with the G
# tool chain's conventions (-XG: the window program takes it from the
# project file's %OPT, the text-mode program from its command line).
set -euo pipefail
build=${1:-build}
shift || true
top=$(cd "$(dirname "$0")/.." && pwd)
demo="$top/$build/examples/demo"
prog="$top/$build/bin/orvante-console"
if [ ! -x "$prog" ] || [ ! -f "$demo/demo.elf" ]; then
  echo "The debugger or the demo firmware is not built yet: run 'make demo' first." >&2
  exit 1
fi
cd "$demo"
# The window program when it is built and a display is there.
gui="$top/$build/bin/orvante"
if [ -x "$gui" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$gui" "$@"
fi
exec "$prog" -XG "$@"
