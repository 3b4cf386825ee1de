#!/usr/bin/env bash
# Starts the debugger on the bundled demo project.
set -euo pipefail
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
prog="$top/$build/bin/orvante-console"
if [ ! -x "$prog" ]; then
  echo "orvante-console is not built yet; the text-mode program is still to come." >&2
  exit 1
fi
cd "$top/examples/demo"
exec "$prog" "$@"
