#!/usr/bin/env bash
# Installs every Debian package Caminhos needs to build, test and run.
# Safe to run again: packages already present are left alone.
set -euo pipefail

PACKAGES=(
  # compiler, build and tests
  build-essential g++ cmake ninja-build pkg-config git clang clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  # window, input, rendering, images, text, audio
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libepoxy-dev libglm-dev fonts-dejavu-core
  # JSON, HTTP, preference store, culture formats, logging, test web peer
  nlohmann-json3-dev libcurl4-openssl-dev ca-certificates libsqlite3-dev sqlite3
  libicu-dev libspdlog-dev libfmt-dev libcpp-httplib-dev libssl-dev
  # the services server: password hashes and tokens, PostgreSQL (client library, and the server
  # its tests start), openssl for the certificate scripts/services.sh makes, wrk for its benchmark
  libsodium-dev libpq-dev postgresql openssl wrk
  # real frames without a display: X virtual framebuffer and Mesa's software renderer
  xvfb xauth xdotool libgl1-mesa-dri libegl-mesa0 mesa-utils
  # xprop reads the window's icon back from the X server in its test
  x11-utils
  # the Debian package (dpkg-shlibdeps finds its dependencies) and the checks of the desktop entry
  # and the AppStream metainfo it installs
  dpkg-dev desktop-file-utils appstream
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "setup: all ${#PACKAGES[@]} packages already installed, nothing to do"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "setup: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${#missing[@]} missing package(s): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update
"${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
echo "setup: installed ${missing[*]}"
