#!/usr/bin/env bash
# in_temp_dir.sh COMMAND ARGS...: runs the command with every "{tmp}" in its arguments replaced by
# a fresh temporary folder of this run alone, removes the folder afterwards and ends with the
# command's status. For tests that give the program a folder to write in (--data-dir {tmp}).
set -uo pipefail
dir="$(mktemp -d "${TMPDIR:-/tmp}/caminhos-test.XXXXXX")" || exit 1
trap 'rm -rf "$dir"' EXIT
"${@//\{tmp\}/$dir}"
