#!/usr/bin/env bash
# Load on caminhos-services from loopback: the e-mail sign-in (right password, wrong password,
# unknown address: all three cost one argon2id check) and the remote-configuration read, each
# with CONNECTIONS connections for SECONDS seconds through wrk, on SQLite and on PostgreSQL (a
# cluster started here in a temporary folder). Prints requests per second and latencies.
# Then the remote-configuration read of caminhos-services against a minimal cpp-httplib HTTPS
# server in the same run, and their ratio.
#
#   bash bench/services/run.sh [SECONDS] [CONNECTIONS]
#   HASH_OPS=1 HASH_MEMORY_KIB=8 bash bench/services/run.sh   (the lightest argon2id: what the
#                                                            server costs besides the hash)
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_EACH="${1:-10}"
CONNECTIONS="${2:-50}"
PORT=18643
HERE="$(pwd)/bench/services"

command -v wrk >/dev/null || { echo "bench: wrk is needed (scripts/setup.sh installs it)" >&2; exit 1; }
cmake --preset release >/dev/null
cmake --build --preset release --target caminhos-services >/dev/null
BINARY="$(pwd)/build/release/bin/caminhos-services"

WORK="$(mktemp -d /tmp/caminhos-services-bench-XXXXXX)"
SERVER_PID=""
PG_DATA=""
RUN_AS=()
[ "$(id -u)" -eq 0 ] && RUN_AS=(runuser -u nobody --)
cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null || true
  [ -n "$PG_DATA" ] && "${RUN_AS[@]}" "$PG_BIN/pg_ctl" -D "$PG_DATA" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj "/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1" -keyout "$WORK/key.pem" -out "$WORK/cert.pem" 2>/dev/null
export CREDENTIAL EMAIL PASSWORD
CREDENTIAL="$(printf 'bench:%s' "$(openssl rand -hex 8)" | base64 -w0)"
EMAIL="ana@example.com"
PASSWORD="a long enough password"
THREADS="$(nproc)"

start_server() {  # $1: storage object of the configuration
  cat >"$WORK/services.json" <<JSON
{"listen_address": "127.0.0.1", "port": $PORT, "certificate_file": "cert.pem", "key_file": "key.pem",
 "client_credential": "$(echo "$CREDENTIAL" | base64 -d)", "storage": $1, "mail_folder": "mail",
 "log_level": "warning", "threads": 64, "max_connections_per_address": 100000,
 "password_hash": {"ops": ${HASH_OPS:-2}, "memory_kib": ${HASH_MEMORY_KIB:-65536}, "queue": 64}, "rate_limit": {"burst": 1000000000, "per_second": 1000000000},
 "games": [{"id": "caminhos", "application_id": "org.caminhos.game",
            "values": {"welcome": "Olá", "showNews": 1, "seats": 4, "news": {"en": "New boards", "pt": "Novos tabuleiros"}},
            "builds": {"4": {"welcome": "Olá, build 4"}}}]}
JSON
  "$BINARY" --config "$WORK/services.json" >"$WORK/server.log" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 100); do
    curl -sk "https://127.0.0.1:$PORT/" >/dev/null 2>&1 && break
    sleep 0.1
  done
  curl -sk "https://127.0.0.1:$PORT/users/user/create/" -H "Authorization: Basic $CREDENTIAL" \
    -d "{\"email\": \"$EMAIL\", \"password\": \"$PASSWORD\"}" >/dev/null
}

stop_server() {
  kill "$SERVER_PID" && wait "$SERVER_PID" 2>/dev/null || true
  SERVER_PID=""
}

measure() {  # $1: storage name, $2: call name, $3: script, $4: path; EMAIL/PASSWORD as exported
  local line
  line="$(wrk -t "$THREADS" -c "$CONNECTIONS" -d "${SECONDS_EACH}s" --timeout 10s --latency -s "$HERE/$3" \
    "https://127.0.0.1:$PORT$4" | grep '^RESULT')"
  printf '%-11s %-32s %s\n' "$1" "$2" "${line#RESULT }"
}

run_all() {  # $1: storage name
  measure "$1" "sign-in (right password)" signin.lua /users/auth/
  PASSWORD="a wrong password" measure "$1" "sign-in (wrong password)" signin.lua /users/auth/
  EMAIL="nobody@example.com" measure "$1" "sign-in (unknown address)" signin.lua /users/auth/
  measure "$1" "remote configuration" builddata.lua /games/game/builddata
}

echo "caminhos-services under $CONNECTIONS connections for ${SECONDS_EACH}s each, $(nproc) cores, wrk -t $THREADS," \
  "argon2id ops ${HASH_OPS:-2} memory ${HASH_MEMORY_KIB:-65536} KiB"
start_server "{\"sqlite_file\": \"services.db\"}"
run_all sqlite
# The most memory the server held, the sign-in floods included (each argon2id check holds its
# memory cost while it runs; the checks run at once are capped at the processor count).
echo "sqlite      peak memory (VmHWM)              $(awk '/VmHWM/ {print $2, $3}' /proc/$SERVER_PID/status)"
stop_server

# The yardstick: a minimal cpp-httplib HTTPS server answering the same read, loaded by the same
# wrk run right after caminhos-services.
g++ -O2 -std=c++20 -DCPPHTTPLIB_OPENSSL_SUPPORT "$HERE/minimal_server.cpp" -o "$WORK/minimal_server" \
  $(pkg-config --cflags --libs cpp-httplib) -lssl -lcrypto -lpthread
start_server "{\"sqlite_file\": \"services.db\"}"
OURS="$(measure sqlite "remote configuration" builddata.lua /games/game/builddata)"
stop_server
MINIMAL_PORT=$((PORT + 1))
"$WORK/minimal_server" "$WORK/cert.pem" "$WORK/key.pem" "$MINIMAL_PORT" 64 &
SERVER_PID=$!
for _ in $(seq 100); do
  curl -sk -X POST "https://127.0.0.1:$MINIMAL_PORT/games/game/builddata" >/dev/null 2>&1 && break
  sleep 0.1
done
MINIMAL="$(PORT=$MINIMAL_PORT measure minimal "remote configuration (cpp-httplib)" builddata.lua /games/game/builddata)"
stop_server
echo "$OURS"
echo "$MINIMAL"
ratio() { echo "$1" | sed -n 's/.*requests\/s \([0-9.]*\).*/\1/p'; }
awk -v a="$(ratio "$OURS")" -v b="$(ratio "$MINIMAL")" \
  'BEGIN { printf "remote configuration: caminhos-services / minimal cpp-httplib server = %.2f\n", a / b }'
[ "${SQLITE_ONLY:-0}" = 1 ] && exit 0

PG_BIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
if [ -z "$PG_BIN" ]; then
  echo "postgresql: not installed, skipped"
  exit 0
fi
mkdir -p "$WORK/pg"
[ "$(id -u)" -eq 0 ] && chown nobody "$WORK" "$WORK/pg"
"${RUN_AS[@]}" "$PG_BIN/initdb" -D "$WORK/pg/data" -A trust -U caminhos -N >/dev/null
PG_DATA="$WORK/pg/data"
"${RUN_AS[@]}" "$PG_BIN/pg_ctl" -D "$PG_DATA" -l "$WORK/pg/log" -w \
  -o "-k $WORK/pg -c listen_addresses='' -p 5432" start >/dev/null
start_server "{\"postgresql\": \"host=$WORK/pg port=5432 dbname=postgres user=caminhos\", \"postgresql_connections\": 16}"
run_all postgresql
stop_server
