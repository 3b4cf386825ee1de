#!/usr/bin/env bash
# Starts the debugger on the bundled demo project. The build puts the demo
# firmware, its sources, the board configuration and init.mcr together in
# <build>/examples/demo; the debugger runs there with the G tool chain's
# conventions (-XG).
set -euo pipefail
build=${1:-build}
shift || true
top=$(cd "$(dirname "$0")/.." && pwd)
demo="$top/$build/examples/demo"
prog="$top/$build/bin/orvante-console"
if [ ! -x "$prog" ] || [ ! -f "$demo/demo.elf" ]; then
  echo "The debugger or the demo firmware is not built yet: run 'make build' first." >&2
  exit 1
fi
cd "$demo"
# The window program when it is built and a display is there.
gui="$top/$build/bin/orvante"
if [ -x "$gui" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$gui" -XG "$@"
fi
exec "$prog" -XG "$@"
