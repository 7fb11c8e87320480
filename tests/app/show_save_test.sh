#!/usr/bin/env bash
# caminhos --show-save on an empty store, a good save and a damaged one; the store never changes.
set -euo pipefail
caminhos="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

out="$("$caminhos" --show-save --data-dir "$dir/none")" || fail "empty store: exit $?"
[ "$out" = "no saved game" ] || fail "empty store printed: $out"
[ ! -e "$dir/none/prefs.sqlite" ] || fail "looking created a store"

store="$dir/data/prefs.sqlite"
mkdir -p "$dir/data"
sqlite3 "$store" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value BLOB);
  INSERT INTO prefs VALUES ('Game', 0, CAST('{\"PlayerPlayingIndex\":1,\"Players\":[{\"Name\":\"Ana\",\"ID\":0,\"Money\":4321,\"Debt\":130000},{\"Name\":\"Bia\",\"ID\":1,\"Money\":99}]}' AS BLOB));
  INSERT INTO prefs VALUES ('Player0', 0, CAST('Profession: -1 |
 House: -1 |
 Successes: | 
Childs: 1| 
Sprite: 0 |
 Cards: | 
ActiveCards: | 
Path: Path2 |
 ' AS BLOB));
  INSERT INTO prefs VALUES ('Language', 0, CAST('Portuguese' AS BLOB));"
before="$(sqlite3 "$store" 'SELECT key, hex(value) FROM prefs ORDER BY key')"
out="$("$caminhos" --show-save --data-dir "$dir/data")" || fail "good save: exit $?"
for part in "next turn: Bia" "Ana" "4321" "130000" "Path2" "Path1"; do
  grep -qF "$part" <<<"$out" || fail "good save: '$part' missing from: $out"
done
[ "$(sqlite3 "$store" 'SELECT key, hex(value) FROM prefs ORDER BY key')" = "$before" ] || fail "good save: store changed"

sqlite3 "$store" "UPDATE prefs SET value = CAST('{\"Players\": [' AS BLOB) WHERE key = 'Game'"
before="$(sqlite3 "$store" 'SELECT key, hex(value) FROM prefs ORDER BY key')"
set +e
out="$("$caminhos" --show-save --data-dir "$dir/data" 2>/dev/null)"
code=$?
set -e
[ "$code" -eq 1 ] || fail "damaged save: exit $code"
grep -qF "can't be read" <<<"$out" || fail "damaged save printed: $out"
[ "$(sqlite3 "$store" 'SELECT key, hex(value) FROM prefs ORDER BY key')" = "$before" ] || fail "damaged save: store changed"
echo "show-save: ok"
