#!/usr/bin/env bash
# pace_test.sh CAMINHOS: the fast pace changes no rule and no draw, only how long a match takes
# to watch. For a few seeds and tables, `--autoplay --pace fast` prints the same line for every
# match as `--pace normal`, up to its second ';' (what follows is the timing), and the game time of
# the fast matches together is at most 40 % of the normal ones'.
set -uo pipefail
game="$1"
status=0
normal_seconds=0
fast_seconds=0
# seed players levels matches
while read -r seed players levels matches; do
  [ -z "$seed" ] && continue
  args=(--headless --autoplay "$matches" --seed "$seed" --players "$players" --ai "$levels" --log-level error)
  normal="$("$game" "${args[@]}" --pace normal 2>/dev/null | grep '^match ')"
  fast="$("$game" "${args[@]}" --pace fast 2>/dev/null | grep '^match ')"
  if [ -z "$normal" ] || [ "$(printf '%s\n' "$normal" | grep -c '; ok$')" -ne "$matches" ] ||
    [ "$(printf '%s\n' "$fast" | grep -c '; ok$')" -ne "$matches" ]; then
    echo "FAILED: seed $seed, $players players, $levels: a match did not end well"
    printf '%s\n%s\n' "$normal" "$fast"
    status=1
    continue
  fi
  if [ "$(printf '%s\n' "$normal" | cut -d';' -f1,2)" != "$(printf '%s\n' "$fast" | cut -d';' -f1,2)" ]; then
    echo "FAILED: seed $seed, $players players, $levels: the fast pace played other matches"
    diff <(printf '%s\n' "$normal" | cut -d';' -f1,2) <(printf '%s\n' "$fast" | cut -d';' -f1,2)
    status=1
  else
    echo "same: seed $seed, $players players, $levels, $matches matches"
  fi
  # "...; 854 s of play in 3.95 s of CPU; ok": the seconds of play of each match.
  sum() { sed -En 's/.*; ([0-9]+) s of play in .*/\1/p' | awk '{ s += $1 } END { print s + 0 }'; }
  normal_seconds=$((normal_seconds + $(printf '%s\n' "$normal" | sum)))
  fast_seconds=$((fast_seconds + $(printf '%s\n' "$fast" | sum)))
done <<'TABLES'
1 2 random 2
6 3 strong,random 1
3 4 strong 1
TABLES
echo "game time: normal pace $normal_seconds s, fast pace $fast_seconds s"
if [ "$normal_seconds" -le 0 ] || [ $((fast_seconds * 100)) -gt $((normal_seconds * 40)) ]; then
  echo "FAILED: the fast pace's matches take more than 40 % of the normal pace's game time"
  status=1
fi
exit "$status"
