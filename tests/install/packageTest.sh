#!/usr/bin/env bash
# The Debian package CPack makes of a desktop build: its version is the
# project's, its dependencies are the libraries the binaries link (found by
# dpkg-shlibdeps) and sdl12-compat, it holds the installed files under /usr
# with the command in /usr/games, and lintian reports no error and no
# warning on it.
#
# Usage: packageTest.sh BUILD_DIR VERSION
set -uo pipefail

build="$1"
version="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

fail() {
    echo "package test: $*" >&2
    exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null || fail "$tool is missing: bash scripts/setup.sh package installs it"
done

(cd "$build" && cpack -G DEB -B "$dir") >"$dir/cpack.log" 2>&1 || { cat "$dir/cpack.log" >&2; fail "cpack failed"; }
deb="$dir/klondike-handheld_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$dir" >&2; fail "no package named $(basename "$deb")"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = klondike-handheld ] || fail "the package is called $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the package's version is $(field Version), not $version"
[ "$(field Section)" = games ] || fail "the package's section is $(field Section)"
depends="$(field Depends)"
for dependency in libsdl1.2-compat libc6 libsdl1.2debian libsdl-image1.2 libsdl-mixer1.2; do
    echo "$depends" | tr ',' '\n' | grep -q "^ *$dependency\( (.*)\)\? *$" ||
        fail "the package does not depend on $dependency: $depends"
done
files="$(dpkg-deb -c "$deb" | awk '{ print $6 }')"
for f in ./usr/games/klondike-handheld ./usr/games/klondike-solve ./usr/libexec/klondike-handheld/klondike \
    ./usr/libexec/klondike-handheld/libklondikewindow.so ./usr/share/applications/klondike-handheld.desktop \
    ./usr/share/doc/klondike-handheld/copyright ./usr/share/man/man6/klondike-handheld.6.gz; do
    echo "$files" | grep -qxF -- "$f" || fail "the package lacks $f"
done

lintian --tag-display-limit 0 "$deb" >"$dir/lintian.log" 2>&1
grep -v '^running with root privileges' "$dir/lintian.log" >&2
if grep -q '^[EW]: ' "$dir/lintian.log"; then
    fail "lintian reports errors or warnings on the package"
fi
echo "package test: $(basename "$deb"): $depends; lintian: no error, no warning"
