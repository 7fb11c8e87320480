#!/usr/bin/env bash
# Builds the release build and makes its Debian packages with CPack: caminhos (the game) and
# caminhos-services (the server of the online account), in build/release/packages/.
#
#   bash scripts/package.sh              build and package
#   bash scripts/package.sh --check      then check the packages' files without installing them:
#                                        the installed-file checks of tests/package run on their
#                                        contents (with the compressed manual pages and each
#                                        package's changelog.Debian.gz), and each package lists
#                                        its libraries' packages
#   bash scripts/package.sh --try-install  then install the game's package on this machine with
#                                        apt-get (root or sudo), run it from /tmp with an empty
#                                        HOME, check its menu entry's icon, and remove it again
#                                        (the store the run made is kept, and checked to be)
set -euo pipefail
cd "$(dirname "$0")/.."

CHECK=0
TRY_INSTALL=0
for arg in "$@"; do
  case "$arg" in
    --check) CHECK=1 ;;
    --try-install) TRY_INSTALL=1 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) echo "package.sh: unknown argument $arg" >&2; exit 2 ;;
  esac
done

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
OUT=build/release/packages
rm -rf "$OUT"
cpack --config build/release/CPackConfig.cmake -B "$OUT" >"build/release/cpack.log" || {
  cat build/release/cpack.log >&2
  exit 1
}
rm -rf "$OUT/_CPack_Packages"
mapfile -t debs < <(ls "$OUT"/*.deb)
for deb in "${debs[@]}"; do
  echo "package.sh: $deb ($(du -h "$deb" | cut -f1))"
  dpkg-deb --field "$deb" Package Version Depends | sed 's/^/  /'
done

fail() { echo "package.sh: FAIL: $*" >&2; exit 1; }

if [ "$CHECK" -eq 1 ]; then
  # Each package depends on the package of every library its programs link (what dpkg-shlibdeps
  # found), and the game's on the fonts and the OpenGL library it opens at run time.
  unpacked="$(mktemp -d)"
  trap 'rm -rf "$unpacked"' EXIT
  for deb in "${debs[@]}"; do
    depends="$(dpkg-deb --field "$deb" Depends)"
    # One package name a line, without versions and alternatives' bars.
    dependNames="$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g')"
    # Each can be installed from the archive, itself or through a package that provides it: the
    # package installs on a machine that has none of them yet.
    for name in $dependNames; do
      apt-cache show "$name" >/dev/null 2>&1 ||
        apt-cache showpkg "$name" | sed -n '/^Reverse Provides:/,$p' | tail -n +2 | grep -q . ||
        fail "$(basename "$deb") depends on $name, which no package of the archive gives"
    done
    dpkg-deb -x "$deb" "$unpacked/$(basename "$deb")"
    for program in "$unpacked/$(basename "$deb")"/usr/bin/*; do
      for library in $(objdump -p "$program" | awk '/NEEDED/ {print $2}'); do
        # The file this machine loads for it, and the package that installed that file (the
        # path may be the /lib or the /usr/lib spelling of it, or a link to the file).
        path="$(ldd "$program" | awk -v l="$library" '$1 == l {print $3}')"
        owner=""
        for candidate in "$path" "$(readlink -f "$path")" "/usr$path" "${path#/usr}"; do
          [ -n "$owner" ] || owner="$(dpkg -S "$candidate" 2>/dev/null | head -1 | cut -d: -f1 || true)"
        done
        [ -n "$owner" ] || fail "no package holds $library, linked by $(basename "$program")"
        # The dependency may name a virtual package the owner provides (libspdlog1.10-fmt9).
        names="$owner $(dpkg-query -W -f='${Provides}' "$owner" | sed 's/([^)]*)//g; s/,/ /g')"
        found=0
        for name in $names; do
          grep -Fxq "$name" <<<"$dependNames" && found=1
        done
        [ "$found" -eq 1 ] ||
          fail "$(basename "$deb") does not depend on $owner ($library of $(basename "$program")): $depends"
      done
    done
  done
  game="$(ls "$OUT"/caminhos_*.deb)"
  for needed in fonts-dejavu-core libgl1; do
    dpkg-deb --field "$game" Depends | tr ',' '\n' | sed 's/(.*//; s/ //g' | grep -Fxq "$needed" ||
      fail "the game's package does not depend on $needed"
  done
  for check in runs manual desktop services debian; do
    bash tests/package/installed_test.sh "$OUT" . "$check" || fail "the packages' files: $check"
  done
fi

if [ "$TRY_INSTALL" -eq 1 ]; then
  SUDO=()
  [ "$(id -u)" -eq 0 ] || SUDO=(sudo)
  game="$(realpath "$(ls "$OUT"/caminhos_*.deb)")"
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get install -y "$game" >build/release/apt-install.log || {
    cat build/release/apt-install.log >&2
    fail "apt-get install $game"
  }
  home="$(mktemp -d /tmp/caminhos-home.XXXXXX)"
  run() { (cd /tmp && env -i PATH=/usr/bin:/bin HOME="$home" "$@"); }
  run caminhos --version || fail "caminhos --version"
  run caminhos --check-content >/dev/null || fail "caminhos --check-content"
  run caminhos --headless --frames 30 >"$home.log" 2>&1 || { cat "$home.log" >&2; fail "caminhos --headless --frames 30"; }
  grep -q "Assets: /usr/share/caminhos/assets" "$home.log" || fail "the installed game did not take /usr/share/caminhos/assets"
  store="$home/.local/share/caminhos/prefs.sqlite"
  [ -f "$store" ] || fail "no store at $store"
  # The menu entry's icon: Icon= names a picture in a folder the hicolor theme lists.
  entry=/usr/share/applications/caminhos.desktop
  icon="$(sed -n 's/^Icon=//p' "$entry")"
  found=0
  for dir in $(sed -n 's/^Directories=//p' /usr/share/icons/hicolor/index.theme | tr ',' ' '); do
    [ -f "/usr/share/icons/hicolor/$dir/$icon.png" ] && found=$((found + 1))
  done
  [ "$found" -ge 6 ] || fail "the icon '$icon' is in $found of the theme's folders, not 6"
  echo "package.sh: the menu entry's icon '$icon' is in $found folders of the hicolor theme"
  "${SUDO[@]}" apt-get remove -y caminhos >build/release/apt-remove.log || fail "apt-get remove caminhos"
  [ ! -e /usr/bin/caminhos ] || fail "/usr/bin/caminhos is still there after the removal"
  [ -f "$store" ] || fail "the removal took the player's store $store"
  echo "package.sh: installed, ran, removed; the player's store $store is still there"
  rm -rf "$home" "$home.log"
fi
