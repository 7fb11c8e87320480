#!/usr/bin/env bash
# The web edition of Caminhos: WebAssembly and WebGL 2, built with Debian's emscripten.
#
#   bash scripts/web.sh               # installs what it needs, builds into build/web/
#   bash scripts/web.sh --serve 8080  # the same, then serves build/web/ on http://127.0.0.1:8080/
#   bash scripts/web.sh --deps        # only the libraries (kept in the user's cache folder)
#   bash scripts/web.sh --test        # builds, then runs every browser test (web/tests/)
#   bash scripts/web.sh --ci          # a quicker build (-O1, build/web-quick/) and the tests CI runs
#
# emscripten's own ports download their sources at build time, which this project never does: the
# libraries the game links (SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, FreeType, SQLite) are built
# here from Debian's source packages of the same release, once, into the user's cache folder
# ($XDG_CACHE_HOME/caminhos/web-deps-KEY, or CAMINHOS_WEB_DEPS): the key is made of emscripten's
# version, the source packages' versions and this script's recipe for them, so a clone of the tree
# reuses them and a change of any of those builds them again. The header-only ones (glm,
# nlohmann-json, spdlog and fmt) are Debian's own headers.
# CAMINHOS_BUILD_JOBS sets the parallel jobs (4 by default).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/build/web"
JOBS="${CAMINHOS_BUILD_JOBS:-4}"
# Debian's emscripten tools find Debian's acorn (and the rest of their node modules) here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

serve_port=""
deps_only=0
run_tests=0
quick=0
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve_port="${2:?--serve needs a port}"; shift 2 ;;
    --deps) deps_only=1; shift ;;
    --test) run_tests=1; shift ;;
    --ci) run_tests=1; quick=1; shift ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    *) echo "web: unknown option '$1' (see --help)" >&2; exit 2 ;;
  esac
done

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null 2>&1; then sudo "$@"; else
    echo "web: need root or sudo for: $*" >&2; exit 1; fi
}

# --- Debian's packages: the compiler, the browser for the tests, and the source packages ----------
PACKAGES=(emscripten chromium dpkg-dev tcl cmake ninja-build libglm-dev nlohmann-json3-dev libspdlog-dev libfmt-dev
  fonts-dejavu-core)
# Node.js and npm may come from another origin than Debian's; then they are already there.
command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
missing=()
for pkg in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
SOURCES_LIST=/etc/apt/sources.list.d/caminhos-web-src.sources
need_update=0
if [ ! -f "$SOURCES_LIST" ]; then
  # The same suites as the binary packages, for `apt-get source`.
  as_root tee "$SOURCES_LIST" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  need_update=1
fi
if [ "${#missing[@]}" -gt 0 ] || [ "$need_update" -eq 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -q
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "web: installing ${missing[*]}"
    as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
fi

# --- The libraries, from Debian's sources -------------------------------------------------------
SOURCE_PACKAGES=(libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer sqlite3)
# The key of the built libraries: emscripten's version, each source package's version as apt
# would fetch it, and the recipe below (this part of the script).
deps_key() {
  dpkg-query -W -f='${Version}\n' emscripten
  for pkg in "${SOURCE_PACKAGES[@]}"; do
    apt-cache showsrc --only-source "$pkg" | sed -n 's/^Version: //p' | sort -V | tail -n 1
  done
  sed -n '/^# --- The libraries/,/^# --- The game/p' "$ROOT/scripts/web.sh"
}
key="$(deps_key | sha256sum | cut -c1-16)"
DEPS="${CAMINHOS_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/caminhos/web-deps-$key}"
PREFIX="$DEPS/prefix"
echo "web: libraries in $DEPS"
mkdir -p "$DEPS/src" "$PREFIX/include" "$PREFIX/lib"
# One run at a time builds them (two clones may share the folder).
exec 9>"$DEPS.lock"
flock 9

# fetch_source PACKAGE: unpacks Debian's source of PACKAGE under build/web-deps/src (once) and
# prints its folder.
fetch_source() {
  local pkg="$1" dir
  dir="$(find "$DEPS/src/$pkg" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n 1 || true)"
  if [ -z "$dir" ]; then
    mkdir -p "$DEPS/src/$pkg"
    (cd "$DEPS/src/$pkg" && apt-get source -q --download-only "$pkg" >&2 &&
      dpkg-source --no-check -x ./*.dsc >&2)
    dir="$(find "$DEPS/src/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  fi
  echo "$dir"
}

# cmake_dep NAME PACKAGE [CMAKE OPTIONS...]: builds and installs one library with emcmake, unless
# its stamp says this version is already in the prefix.
cmake_dep() {
  local name="$1" pkg="$2"
  shift 2
  local stamp="$DEPS/$name.done"
  [ -f "$stamp" ] && return 0
  local src
  src="$(fetch_source "$pkg")"
  echo "web: building $name from $(basename "$src")"
  rm -rf "$DEPS/build-$name"
  emcmake cmake -S "$src" -B "$DEPS/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$DEPS/$name.log" 2>&1 ||
    { tail -n 30 "$DEPS/$name.log"; exit 1; }
  cmake --build "$DEPS/build-$name" --parallel "$JOBS" >>"$DEPS/$name.log" 2>&1 &&
    cmake --install "$DEPS/build-$name" >>"$DEPS/$name.log" 2>&1 ||
    { tail -n 30 "$DEPS/$name.log"; exit 1; }
  touch "$stamp"
}

cmake_dep sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
cmake_dep freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_dep sdl2_ttf libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
# Pictures are PNG only, read and written by the library's own code (stb_image, miniz).
cmake_dep sdl2_image libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
# Sounds are WAV only (the game synthesises its music).
cmake_dep sdl2_mixer libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON

# SQLite: Debian ships its whole source tree; its own makefile writes the one-file amalgamation
# (with the host's compiler and tclsh), which emcc then compiles.
if [ ! -f "$DEPS/sqlite3.done" ]; then
  src="$(fetch_source sqlite3)"
  echo "web: building sqlite3 from $(basename "$src")"
  rm -rf "$DEPS/build-sqlite3" && mkdir -p "$DEPS/build-sqlite3"
  (cd "$DEPS/build-sqlite3" && "$src/configure" --disable-tcl >"$DEPS/sqlite3.log" 2>&1 &&
    make sqlite3.c >>"$DEPS/sqlite3.log" 2>&1) || { tail -n 30 "$DEPS/sqlite3.log"; exit 1; }
  # One thread in the browser; no extensions loaded from files.
  emcc -O2 -c "$DEPS/build-sqlite3/sqlite3.c" -o "$DEPS/build-sqlite3/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 >>"$DEPS/sqlite3.log" 2>&1
  rm -f "$PREFIX/lib/libsqlite3.a"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$DEPS/build-sqlite3/sqlite3.o"
  cp "$DEPS/build-sqlite3/sqlite3.h" "$DEPS/build-sqlite3/sqlite3ext.h" "$PREFIX/include/"
  touch "$DEPS/sqlite3.done"
fi

# Header-only libraries: Debian's headers, each folder on its own (never the host's whole
# /usr/include, whose C library is not the browser's).
mkdir -p "$PREFIX/include-headers"
for dir in glm nlohmann spdlog fmt; do
  ln -sfn "/usr/include/$dir" "$PREFIX/include-headers/$dir"
done

[ "$deps_only" -eq 1 ] && { echo "web: libraries ready in $PREFIX"; exit 0; }

# --- The game ----------------------------------------------------------------------------------
flock -u 9
if [ "$quick" -eq 1 ]; then
  # For the tests: -O1 builds in about half the time of -O3 and runs the same code. Each file is
  # compiled alone: CI's C++ builds compile the libraries in batches, and this build is where a
  # file that lacks an include fails (cmake/Caminhos.cmake, CAMINHOS_UNITY_DESKTOP_ALONE).
  CMAKE_DIR="$ROOT/build/web-quick-cmake"
  OUT="$ROOT/build/web-quick"
  OPTIMISE=(-DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DCAMINHOS_UNITY_LIBRARIES=OFF)
else
  CMAKE_DIR="$ROOT/build/web-cmake"
  OPTIMISE=()
fi
mkdir -p "$CMAKE_DIR"
emcmake cmake -S "$ROOT" -B "$CMAKE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "${OPTIMISE[@]}" \
  -DCAMINHOS_WEB_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
  -DCAMINHOS_BUILD_TESTS=OFF -DCAMINHOS_BUILD_BENCH=OFF >"$CMAKE_DIR/game-configure.log" 2>&1 ||
  { tail -n 40 "$CMAKE_DIR/game-configure.log"; exit 1; }
cmake --build "$CMAKE_DIR" --target caminhos --parallel "$JOBS"

mkdir -p "$OUT"
for file in caminhos.js caminhos.wasm caminhos.data; do
  cp "$CMAKE_DIR/bin/$file" "$OUT/$file"
done
cp "$ROOT/web/index.html" "$OUT/index.html"
echo "web: built $OUT ($(du -sh "$OUT" | cut -f1))"

if [ "$run_tests" -eq 1 ]; then
  # CI runs every test but the three-seat whole match (match.test.mjs, --test only): the match of
  # a person and a computer to its winner (winner.test.mjs) runs beside the others, two browsers at
  # once, as most of its time is the game's own wheel and panels rather than the processor's.
  tests=()
  [ "$quick" -eq 1 ] && tests=(--test-concurrency=2 winner.test.mjs game.test.mjs services.test.mjs)
  (cd "$ROOT/web/tests" && { [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund >/dev/null; } &&
    CAMINHOS_WEB_DIR="$OUT" node --test "${tests[@]}")
fi

if [ -n "$serve_port" ]; then
  echo "web: serving $OUT on http://127.0.0.1:$serve_port/ (Ctrl-C stops)"
  exec node "$ROOT/web/serve.mjs" "$OUT" "$serve_port"
fi
