#!/usr/bin/env bash
# installed_test.sh FROM SOURCE_DIR CHECK: installs a build folder (cmake --install) or the .deb
# files of a folder (unpacked) into a fresh temporary prefix and checks the installed files as a
# player's machine would use them.
#   runs        the installed game, from an unrelated folder with an empty HOME: --version,
#               --check-content and a few headless frames; assets from the prefix, the store in
#               the XDG data folder and nowhere else
#   manual      the manual pages list every option of their program's --help
#   desktop     the desktop entry and the AppStream metainfo pass their validators; the entry's
#               program and icon are installed; the icons have their sizes
#   services    the example configuration of caminhos-services is complete but for its credential
#   debian      what Debian asks of the files: every manual page compressed with gzip -9n, and each
#               package's changelog.Debian.gz, whose entry is this version and its release date
set -euo pipefail
from="$1"
source="$2"
check="$3"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/caminhos-installed.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir -p "$tmp/elsewhere" "$tmp/home"
packages=()
if compgen -G "$from/*.deb" >/dev/null; then
    for deb in "$from"/*.deb; do
        dpkg-deb -x "$deb" "$tmp/root" || fail "dpkg-deb -x $deb"
        packages+=("$(dpkg-deb --field "$deb" Package)")
    done
    prefix="$tmp/root/usr"
else
    prefix="$tmp/prefix"
    cmake --install "$from" --prefix "$prefix" >"$tmp/install.log" || {
        cat "$tmp/install.log" >&2
        fail "cmake --install"
    }
fi
game="$prefix/bin/caminhos"
[ -x "$game" ] || fail "no $game"
if [ "${#packages[@]}" -eq 0 ]; then
    # An install of the build folder holds what both packages would.
    packages=(caminhos)
    [ -x "$prefix/bin/caminhos-services" ] && packages+=(caminhos-services)
fi
bundle="$(sed -n 2p "$source/assets/versions.txt" | cut -d= -f2 | tr -d '\r')"
buildNumber="$(sed -n 3p "$source/assets/versions.txt" | cut -d= -f2 | tr -d '\r')"
released="$(sed -n 4p "$source/assets/versions.txt" | cut -d= -f2 | tr -d '\r')"

# The installed game as a player starts it: another folder, a home of its own, no variable of the
# build pointing at the source tree.
play() {
    (cd "$tmp/elsewhere" && env -u XDG_DATA_HOME -u CAMINHOS_ASSETS HOME="$tmp/home" "$@")
}

case "$check" in
runs)
    version="$(play "$game" --version)" || fail "--version: exit $?"
    [ "$version" = "caminhos $bundle (build $buildNumber)" ] ||
        fail "--version says '$version', assets/versions.txt says $bundle build $buildNumber"

    play "$game" --check-content >"$tmp/check.log" 2>&1 || {
        cat "$tmp/check.log" >&2
        fail "--check-content of the installed assets"
    }

    play "$game" --headless --frames 5 --log-level info >"$tmp/run.log" 2>&1 || {
        cat "$tmp/run.log" >&2
        fail "--headless --frames 5"
    }
    assets="$(cd "$prefix/share/caminhos/assets" && pwd -P)"
    grep -qF "Assets: $assets" "$tmp/run.log" || {
        grep -F "Assets:" "$tmp/run.log" >&2 || true
        fail "the installed game did not take the prefix's assets $assets"
    }
    [ -f "$tmp/home/.local/share/caminhos/prefs.sqlite" ] || fail "no store in \$HOME/.local/share/caminhos"
    extra="$(find "$tmp/elsewhere" "$prefix/bin" -mindepth 1 | grep -vx "$prefix/bin/caminhos\(-services\)\?" || true)"
    [ -z "$extra" ] || fail "the run wrote outside the data folder: $extra"

    (cd "$tmp/elsewhere" && env -u CAMINHOS_ASSETS HOME="$tmp/home" XDG_DATA_HOME="$tmp/xdg" \
        "$game" --headless --frames 2 >/dev/null 2>&1) || fail "a run with XDG_DATA_HOME"
    [ -f "$tmp/xdg/caminhos/prefs.sqlite" ] || fail "no store in \$XDG_DATA_HOME/caminhos"
    ;;
manual)
    [ -f "$prefix/share/man/man6/caminhos.6.gz" ] || fail "no $prefix/share/man/man6/caminhos.6.gz"
    page="$tmp/caminhos.6"
    gzip -dc "$prefix/share/man/man6/caminhos.6.gz" >"$page" || fail "caminhos.6.gz is not gzip"
    options="$(play "$game" --help | sed -n 's/^  \(--[a-z0-9-]*\).*/\1/p')"
    [ -n "$options" ] || fail "--help lists no option"
    for option in $options; do
        grep -qF "\\fB${option//-/\\-}\\fR" "$page" || fail "the manual page does not list $option"
    done
    listed="$(grep -c '^\\fB\\-\\-' "$page")"
    [ "$listed" -eq "$(echo "$options" | wc -l)" ] ||
        fail "the manual page lists $listed options, --help $(echo "$options" | wc -l)"
    grep -qF "$(play "$game" --version)" "$page" || fail "the manual page is not of this version"

    services="$prefix/bin/caminhos-services"
    if [ -x "$services" ]; then
        [ -f "$prefix/share/man/man8/caminhos-services.8.gz" ] || fail "no caminhos-services.8.gz"
        spage="$tmp/caminhos-services.8"
        gzip -dc "$prefix/share/man/man8/caminhos-services.8.gz" >"$spage" || fail "caminhos-services.8.gz is not gzip"
        for option in $("$services" --help | grep -o -- '--[a-z]*' | sort -u); do
            grep -qF "\\fB${option//-/\\-}\\fR" "$spage" || fail "caminhos-services.8 does not list $option"
        done
    fi
    ;;
desktop)
    entry="$prefix/share/applications/caminhos.desktop"
    desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
    metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
    [ -f "${metainfo[0]}" ] || fail "no metainfo in $prefix/share/metainfo"
    appstreamcli validate --no-net "${metainfo[@]}" || fail "appstreamcli validate ${metainfo[*]}"
    grep -q '^Name\[pt\]=' "$entry" && grep -q '^Comment\[pt\]=' "$entry" || fail "no Portuguese name or comment"
    program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
    [ -x "$prefix/bin/$program" ] || fail "the entry runs '$program', not installed in $prefix/bin"
    icon="$(sed -n 's/^Icon=//p' "$entry")"
    grep -qF "<release version=\"$bundle\"" "${metainfo[0]}" || fail "the metainfo's release is not $bundle"
    for size in 16 32 48 64 128 256; do
        png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
        [ -f "$png" ] || fail "no icon $png"
        # The PNG signature, then the header chunk's width and height (big-endian).
        [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
        read -r w h < <(od -An -j16 -N8 -tu1 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
        [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}"
    done
    ;;
services)
    services="$prefix/bin/caminhos-services"
    example="$prefix/share/doc/caminhos-services/services.example.json"
    [ -x "$services" ] && [ -f "$example" ] || fail "no $services or $example"
    # As shipped it is refused for its empty credential, and for nothing else.
    if "$services" --config "$example" --check >"$tmp/as-shipped.log" 2>&1; then
        fail "the example with its empty credential was accepted"
    fi
    grep -q '"client_credential"' "$tmp/as-shipped.log" || {
        cat "$tmp/as-shipped.log" >&2
        fail "the example was refused for something else than its credential"
    }
    mkdir -p "$tmp/conf"
    sed 's/"client_credential": ""/"client_credential": "caminhos:test"/' "$example" >"$tmp/conf/services.json"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=localhost \
        -keyout "$tmp/conf/key.pem" -out "$tmp/conf/cert.pem" 2>/dev/null || fail "openssl"
    "$services" --config "$tmp/conf/services.json" --check >"$tmp/filled.log" 2>&1 || {
        cat "$tmp/filled.log" >&2
        fail "the example with a credential and a certificate is not usable"
    }
    ;;
debian)
    # The gzip header: magic 1f 8b, method 8, then the flags (no name: not 08) and the time (0).
    pages="$(find "$prefix/share/man" -type f)"
    [ -n "$pages" ] || fail "no manual page under $prefix/share/man"
    gzipped() {
        gzip -t "$1" 2>/dev/null || fail "$1 is not gzip"
        [ "$(od -An -N8 -tx1 "$1" | tr -d ' \n')" = 1f8b080000000000 ] ||
            fail "$1 keeps a file name or a time (compress it with gzip -9n)"
    }
    for page in $pages; do
        case "$page" in
        *.gz) gzipped "$page" ;;
        *) fail "$page is not compressed" ;;
        esac
    done
    for package in "${packages[@]}"; do
        log="$prefix/share/doc/$package/changelog.Debian.gz"
        [ -f "$log" ] || fail "no $log"
        gzipped "$log"
        gzip -dc "$log" >"$tmp/changelog"
        first="$(head -1 "$tmp/changelog")"
        [ "$first" = "$package ($bundle-$buildNumber) unstable; urgency=medium" ] ||
            fail "$package's changelog begins '$first', not with version $bundle-$buildNumber"
        trailer="$(grep '^ -- ' "$tmp/changelog" | head -1)"
        [[ "$trailer" =~ ^\ --\ .+\ \<.+@.+\>\ \ (.+)$ ]] || fail "$package's changelog trailer '$trailer'"
        [ "$(date -u -d "${BASH_REMATCH[1]}" +%F)" = "$released" ] ||
            fail "$package's changelog is dated ${BASH_REMATCH[1]}, not the release date $released"
    done
    ;;
*) fail "unknown check '$check'" ;;
esac
echo "ok: $check"
