#!/usr/bin/env bash
# caminhos --show-save on an empty store, a good save and a damaged one, a store another program
# holds locked and a link; no file of the data folder ever changes, appears or changes mode.
set -euo pipefail
caminhos="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Every file of the data folder: name, mode and bytes.
files() { (cd "$1" && for f in $(ls -A | sort); do echo "$f $(stat -c %a "$f") $(md5sum <"$f")"; done); }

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
chmod 0644 "$store"
before="$(sqlite3 "$store" 'SELECT key, hex(value) FROM prefs ORDER BY key')"
snapshot="$(files "$dir/data")"
out="$("$caminhos" --show-save --data-dir "$dir/data")" || fail "good save: exit $?"
[ "$(files "$dir/data")" = "$snapshot" ] || fail "good save: the data folder changed: $(files "$dir/data")"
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
[ "$(stat -c %a "$store")" = 644 ] || fail "the store's mode was changed"

# Another program holds the store locked in the middle of a write: the reason, nothing changed.
sqlite3 "$store" "UPDATE prefs SET value = CAST('x' AS BLOB) WHERE key = 'Language'"
exec 3> >(sqlite3 "$store" >/dev/null 2>&1)
echo "BEGIN EXCLUSIVE; UPDATE prefs SET value = CAST('y' AS BLOB); SELECT 1;" >&3
for _ in $(seq 50); do [ -e "$store-journal" ] && break; sleep 0.1; done
snapshot="$(files "$dir/data")"
set +e
err="$("$caminhos" --show-save --data-dir "$dir/data" 2>&1 >/dev/null)"
code=$?
set -e
[ "$(files "$dir/data")" = "$snapshot" ] || fail "locked store: the data folder changed"
exec 3>&-
[ "$code" -eq 1 ] || fail "locked store: exit $code"
grep -qF "locked" <<<"$err" || fail "locked store said: $err"

# A store that is a link is not followed.
mkdir -p "$dir/linked"
ln -s "$store" "$dir/linked/prefs.sqlite"
set +e
err="$("$caminhos" --show-save --data-dir "$dir/linked" 2>&1 >/dev/null)"
code=$?
set -e
[ "$code" -eq 1 ] || fail "linked store: exit $code"
grep -qF "symbolic link" <<<"$err" || fail "linked store said: $err"
echo "show-save: ok"
