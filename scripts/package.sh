#!/usr/bin/env bash
# Builds the desktop game's Debian package from a clean tree, in one command:
# installs what is missing (the compiler and build tools, SDL, Debian's
# package tools), builds the game in build/package with Debian's build flags
# (dpkg-buildflags: hardening on), makes the package with CPack
# (build/package/klondike-handheld_VERSION_ARCH.deb), checks it with lintian
# (any error fails) and prints the package's path last.
#
# Usage: bash scripts/package.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh" build sdl package >&2

dir="$root/build/package"
rm -rf "$dir"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags="$(dpkg-buildflags --get CPPFLAGS)"
cmake -S "$root" -B "$dir" -DKLONDIKE_TESTS=OFF -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >&2
cmake --build "$dir" -j "$(nproc)" >&2
(cd "$dir" && cpack -G DEB) >&2

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")"
deb="$dir/klondike-handheld_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "package: cpack made no $deb" >&2; exit 1; }
echo "=== lintian $(basename "$deb")" >&2
lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges' >&2 || true
# (grep reads the whole report: with -q it could stop at the first error,
# and pipefail would then take lintian's broken pipe for no error at all)
if lintian "$deb" 2>/dev/null | grep '^E: ' >/dev/null; then
    echo "package: lintian reports errors" >&2
    exit 1
fi
echo "$deb"
