#!/usr/bin/env bash
# Sets up the machine when needed, builds the game in the release build and starts it.
# Every argument goes to the game: ./scripts/play.sh --help lists them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target caminhos
exec ./build/release/bin/caminhos "$@"
