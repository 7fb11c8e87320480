#!/usr/bin/env bash
# Starts caminhos-services on this machine's loopback with a self-signed certificate made here,
# for playing and trying the online account without any outside service.
#
#   bash scripts/services.sh [--port N] [--folder DIR] [--postgresql CONNINFO]
#
# The folder (default build/services-local) keeps the certificate, the configuration, the SQLite
# file and the mail folder, so accounts survive a restart. Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."

PORT=8443
FOLDER=build/services-local
POSTGRES=""
while [ $# -gt 0 ]; do
  case "$1" in
    --port) PORT="$2"; shift 2 ;;
    --folder) FOLDER="$2"; shift 2 ;;
    --postgresql) POSTGRES="$2"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) echo "services.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

BINARY=build/dev/bin/caminhos-services
if [ ! -x "$BINARY" ]; then
  echo "services.sh: building caminhos-services"
  cmake --preset dev >/dev/null
  cmake --build --preset dev --target caminhos-services
fi

mkdir -p "$FOLDER"
chmod 700 "$FOLDER"
if [ ! -f "$FOLDER/cert.pem" ] || [ ! -f "$FOLDER/key.pem" ]; then
  echo "services.sh: making a self-signed certificate for 127.0.0.1 and localhost"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 365 \
    -subj "/CN=caminhos-services" -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
    -keyout "$FOLDER/key.pem" -out "$FOLDER/cert.pem" 2>/dev/null
  chmod 600 "$FOLDER/key.pem"
fi

# The client credential is made once per folder and kept, like the certificate.
if [ ! -f "$FOLDER/client-credential" ]; then
  (umask 077; echo "caminhos:$(openssl rand -hex 16)" >"$FOLDER/client-credential")
fi
CREDENTIAL="$(cat "$FOLDER/client-credential")"

if [ -n "$POSTGRES" ]; then
  STORAGE="{\"postgresql\": \"$POSTGRES\"}"
else
  STORAGE='{"sqlite_file": "services.db"}'
fi

(umask 077; cat >"$FOLDER/services.json" <<JSON
{
  "listen_address": "127.0.0.1",
  "port": $PORT,
  "certificate_file": "cert.pem",
  "key_file": "key.pem",
  "client_credential": "$CREDENTIAL",
  "storage": $STORAGE,
  "mail_folder": "mail",
  "token_lifetime_seconds": 3600,
  "games": [
    {
      "id": "caminhos",
      "application_id": "org.caminhos.game",
      "values": {"welcome": "Bem-vindo ao Caminhos", "showNews": 1}
    }
  ],
  "achievements": [
    {"id": "first-game", "game": "caminhos", "name": "First journey", "description": "Finish a game",
     "image_path": ""}
  ]
}
JSON
)

BASE="https://127.0.0.1:$PORT"
# The game's own configuration for this server (caminhos --services-config FILE).
(umask 077; cat >"$FOLDER/game-services.json" <<JSON
{
  "users": "$BASE/users/",
  "games": "$BASE/games/",
  "tournaments": "$BASE/tournaments/",
  "achievements": "$BASE/achievements/",
  "analytics": "$BASE/analytics/",
  "client_credential": "$CREDENTIAL",
  "ca_file": "cert.pem"
}
JSON
)
cat <<TEXT
services.sh: the game's services configuration can use
  users:        $BASE/users/
  games:        $BASE/games/
  tournaments:  $BASE/tournaments/
  achievements: $BASE/achievements/
  analytics:    $BASE/analytics/
  client credential (user:password): $CREDENTIAL
  certificate to trust: $(realpath "$FOLDER/cert.pem")
  password-reset mails: $(realpath "$FOLDER")/mail/
  the game's configuration, all of the above: caminhos --services-config $(realpath "$FOLDER")/game-services.json
TEXT
exec "$BINARY" --config "$FOLDER/services.json"
