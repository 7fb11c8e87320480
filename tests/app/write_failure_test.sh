#!/usr/bin/env bash
# A picture (--screenshot) or the sounds (--export-sounds) that can't be written: the game says so,
# exits with status 1 and leaves no cut-off file behind; a file that was there stays as it was.
# Usage: write_failure_test.sh CAMINHOS screenshot|sounds   (screenshot runs inside xvfb-run)
set -euo pipefail
caminhos="$1"
what="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

write() {  # write TARGET: runs the game, prints its output and "status N"
  set +e
  if [ "$what" = screenshot ]; then
    out="$(SDL_AUDIODRIVER=dummy "$caminhos" --scene showcase --frames 3 --window 320x240 \
      --log-level error --data-dir "$data" --screenshot "$1" 2>&1)"
  else
    out="$("$caminhos" --export-sounds "$1" 2>&1)"
  fi
  code=$?
  echo "$out"
  echo "status $code"
  set -e
}

if [ "${3:-}" = on-full-disk ]; then
  # In a mount namespace of our own: a small file system, filled to the last byte.
  small="$4"
  data="$small/../data"
  mount -t tmpfs -o size=64k tmpfs "$small"
  if [ "$what" = screenshot ]; then target="$small/shot.png"; else target="$small/sounds"; mkdir "$target"; fi
  [ "$what" = screenshot ] && printf 'the old picture' >"$target"
  dd if=/dev/zero of="$small/filler" bs=1k 2>/dev/null || true
  before="$(cd "$small" && ls -AR | sort; [ -f "$target" ] && cat "$target" || true)"
  result="$(write "$target")"
  grep -q "status 1" <<<"$result" || fail "full disk: $result"
  grep -qi "No space left\|could not be written\|can't write" <<<"$result" || fail "full disk said: $result"
  after="$(cd "$small" && ls -AR | sort; [ -f "$target" ] && cat "$target" || true)"
  [ "$after" = "$before" ] || fail "full disk: files were left or changed: $after"
  exit 0
fi

dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
data="$dir/data"

# A folder that does not exist.
if [ "$what" = screenshot ]; then target="$dir/missing/shot.png"; else target="$dir/file/sounds"; touch "$dir/file"; fi
result="$(write "$target")"
grep -q "status 1" <<<"$result" || fail "missing folder: $result"
[ ! -e "$dir/missing" ] || fail "missing folder: something was made"

# A full disk, where the system lets us mount one.
mkdir "$dir/small"
if unshare -m true 2>/dev/null; then
  unshare -m bash "$0" "$caminhos" "$what" on-full-disk "$dir/small"
else
  echo "no mount namespace here: the full-disk case is not run"
fi
echo "$what write failures: ok"
