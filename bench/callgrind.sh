#!/usr/bin/env bash
# Instruction counts (valgrind --tool=callgrind) of one pass of the main loop
# and of the floors beside it, from bench/passProbe.cpp. Counts repeat from
# run to run where times do not.
#
# Usage: bash bench/callgrind.sh [BUILD_DIR]   (default build-bench; it is
# configured with -DKLONDIKE_BENCH=ON and built first)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-bench}"
cmake -S "$root" -B "$build" -DKLONDIKE_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target klondike_pass_probe >/dev/null

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
(cd "$out" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.out" \
    "$build/bench/klondike_pass_probe" >/dev/null 2>"$out/valgrind.log") || {
    cat "$out/valgrind.log" >&2
    exit 1
}

printf '| Measured | Instructions |\n|---|---:|\n'
for i in $(seq 1 99); do
    file="$out/cg.out.$i"
    [ -f "$file" ] || break
    name="$(sed -n 's/^desc: Trigger: Client Request: //p' "$file")"
    total="$(sed -n 's/^totals: //p' "$file")"
    if [ -n "$name" ]; then printf "| %s | %s |\n" "$name" "$total"; fi
done

# A pass that moves the cursor must stay within 8 million instructions.
pass="$(for i in $(seq 1 99); do
    file="$out/cg.out.$i"
    [ -f "$file" ] || break
    if grep -q '^desc: Trigger: Client Request: pass-cursor-moved$' "$file"; then
        sed -n 's/^totals: //p' "$file"
    fi
done)"
if [ -z "$pass" ] || [ "$pass" -gt 8000000 ]; then
    echo "callgrind.sh: a pass moving the cursor costs ${pass:-?} instructions, over 8,000,000" >&2
    exit 1
fi
echo
echo "A pass moving the cursor: $pass instructions (at most 8,000,000)."
