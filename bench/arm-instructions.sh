#!/usr/bin/env bash
# Instruction counts of the console's ARM build: the cases of
# bench/passProbe.cpp, cross-compiled against the console's sysroot and
# counted under Debian's dynamic qemu-arm (qemu-user) by the TCG plugin
# bench/armInstructionCounter.c. Counts repeat from run to run.
#
# Debian ships neither a plugin nor qemu's plugin header: qemu-plugin.h is
# taken from Debian's qemu source package (apt-get source through the
# private apt of scripts/console-apt.sh), of the installed qemu-user's
# upstream version, into build/qemu-plugin/VERSION.
#
# Usage: bash bench/arm-instructions.sh [BUILD_DIR]   (default
#        build/console-bench; configured and built first)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/console-bench}"

fail() {
    echo "arm-instructions: $*" >&2
    exit 1
}
command -v qemu-arm >/dev/null ||
    fail "qemu-arm is missing (qemu-user, the emulator that loads plugins): bash scripts/setup.sh console installs it"
command -v gcc >/dev/null || fail "gcc is missing: bash scripts/setup.sh build installs it"

sysroot="$(bash "$root/scripts/console-sysroot.sh")"
# a build folder made against another sysroot is made anew
grep -qxF "CONSOLE_SYSROOT:PATH=$sysroot" "$build/CMakeCache.txt" 2>/dev/null || rm -rf "$build"
cmake -S "$root" -B "$build" -C "$sysroot/console.cmake" -DKLONDIKE_BENCH=ON -DKLONDIKE_TESTS=OFF >/dev/null
cmake --build "$build" -j 8 --target klondike_pass_probe >/dev/null

# qemu-plugin.h of the installed qemu's upstream version (1:7.2+dfsg-7+... -> 7.2+dfsg)
installed="$(dpkg-query -W -f='${Version}' qemu-user)"
upstream="${installed#*:}"
upstream="${upstream%-*}"
headers="$root/build/qemu-plugin/$upstream"
if [ ! -f "$headers/qemu-plugin.h" ]; then
    echo "arm-instructions: qemu-plugin.h from Debian's qemu $upstream sources" >&2
    fetch="$(mktemp -d "$root/build/qemu-plugin-fetch.XXXXXX")"
    trap 'rm -rf "$fetch"' EXIT
    APT_CONFIG="$(bash "$root/scripts/console-apt.sh")"
    (cd "$fetch" && APT_CONFIG="$APT_CONFIG" apt-get source -q --download-only qemu) >"$fetch/apt.log" 2>&1 ||
        fail "Debian's source package qemu could not be fetched with apt-get source: $(tail -n 1 "$fetch/apt.log")"
    orig="$fetch/qemu_$upstream.orig.tar.xz"
    [ -f "$orig" ] || fail "Debian's qemu sources on the mirror are not of the installed qemu-user's version $upstream"
    # Debian's patches leave the header as it is; say so if that changes
    if tar -xJOf "$fetch"/qemu_*.debian.tar.xz --wildcards 'debian/patches/*' | grep -q 'qemu-plugin\.h'; then
        fail "a Debian patch of qemu changes qemu-plugin.h: unpack the source with its patches instead"
    fi
    tar -xJf "$orig" -C "$fetch" --wildcards '*/include/qemu/qemu-plugin.h'
    mkdir -p "$headers"
    cp "$fetch"/*/include/qemu/qemu-plugin.h "$headers/"
fi
plugin="$build/armInstructionCounter.so"
gcc -shared -fPIC -O2 -Wall -Wextra -I"$headers" "$root/bench/armInstructionCounter.c" -o "$plugin"

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
(cd "$out" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    qemu-arm -plugin "$plugin" -d plugin -D "$out/counts" "$build/bench/klondike_pass_probe" \
    >"$out/names" 2>"$out/stderr") || {
    cat "$out/stderr" >&2
    fail "the probe failed under qemu-arm"
}
grep -v '^probe:' "$out/names" >"$out/cases"
[ "$(wc -l <"$out/cases")" -eq "$(wc -l <"$out/counts")" ] ||
    fail "$(wc -l <"$out/cases") cases but $(wc -l <"$out/counts") counts"

printf '| Measured | ARM instructions |\n|---|---:|\n'
paste -d '|' "$out/cases" "$out/counts" | sed 's/^\(.*\)|\(.*\)$/| \1 | \2 |/'
pass="$(paste -d ' ' "$out/cases" "$out/counts" | sed -n 's/^pass-cursor-moved \([0-9]*\)$/\1/p')"
echo
echo "A pass moving the cursor: $pass ARM instructions."
