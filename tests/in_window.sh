#!/usr/bin/env bash
# in_window.sh WxH COMMAND ARGS...: runs the command on a virtual X display of that size (xvfb-run,
# Mesa's software renderer) and ends with its status. Without xvfb-run it says so and ends with
# 77, which the window tests' CTest settings report as skipped.
set -uo pipefail
size="$1"
shift
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing: skipped"
  exit 77
fi
exec xvfb-run -a -s "-screen 0 ${size}x24" "$@"
