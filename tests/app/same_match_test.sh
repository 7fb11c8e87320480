#!/usr/bin/env bash
# same_match_test.sh CAMINHOS: a seeded match is the same match however it is played. For a few
# seeds and tables, `--simulate` (the model's whole-game driver) and `--autoplay` (the game scene:
# director, panels, roulette, cars) print the same line for every match, up to its second ';'
# (what follows is the autoplay's timing).
set -uo pipefail
game="$1"
status=0
# seed players levels matches
while read -r seed players levels matches; do
  [ -z "$seed" ] && continue
  args=(--seed "$seed" --players "$players" --ai "$levels")
  simulated="$("$game" --simulate "$matches" "${args[@]}" 2>/dev/null | grep '^match ' | cut -d';' -f1,2)"
  played="$("$game" --headless --autoplay "$matches" "${args[@]}" --log-level error 2>/dev/null |
    grep '^match ' | cut -d';' -f1,2)"
  if [ -z "$simulated" ] || [ "$(printf '%s\n' "$simulated" | wc -l)" -ne "$matches" ]; then
    echo "FAILED: --simulate ${args[*]} printed no line for each of its $matches games"
    status=1
  elif [ "$simulated" != "$played" ]; then
    echo "FAILED: seed $seed, $players players, $levels: the two commands played different matches"
    diff <(printf '%s\n' "$simulated") <(printf '%s\n' "$played")
    status=1
  else
    echo "same: seed $seed, $players players, $levels, $matches matches"
  fi
done <<'TABLES'
1 2 random 2
2 3 strong,random 1
3 4 strong 1
4 4 random,strong,random 1
TABLES
exit "$status"
