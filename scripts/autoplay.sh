#!/usr/bin/env bash
# Whole matches of computer players through the game scene, in the release build, for several
# seeds at once (one process each): every match must end with no error and every turn's save
# must read back.
#   scripts/autoplay.sh [MATCHES] [SEED...]     default: 200 matches, seeds 1 2 3
# Prints each seed's summary line; the exit code is non-zero when any match failed.
set -uo pipefail
cd "$(dirname "$0")/.."
matches="${1:-200}"
shift || true
seeds=("$@")
[ ${#seeds[@]} -eq 0 ] && seeds=(1 2 3)
exe=build/release/bin/caminhos
[ -x "$exe" ] || { cmake --preset release >/dev/null && cmake --build --preset release --target caminhos; } || exit 1
out="$(mktemp -d)"
for seed in "${seeds[@]}"; do
  "$exe" --headless --autoplay "$matches" --seed "$seed" --log-level error --assets assets \
    >"$out/seed$seed.txt" 2>"$out/seed$seed.log" &
done
status=0
wait || true
for seed in "${seeds[@]}"; do
  grep -q '^autoplay: \([0-9]*\) of \1 matches' "$out/seed$seed.txt" || status=1
  echo "seed $seed: $(tail -n 1 "$out/seed$seed.txt")"
  grep 'FAILED' "$out/seed$seed.txt" | head -n 5
done
echo "lines of every match: $out"
exit $status
