#!/usr/bin/env bash
# The long run: at least a million events through the real dispatch on each
# native build and a hundred thousand in the browser, every invariant
# checked after every event and every pass, as the soak does (the soak's
# driver, tests/stress/stressDriver, and its checks). A benchmark, not a
# test: CI runs the soak's shorter cases.
#
#   release   the game as built by default, shards run natively
#   sanitize  AddressSanitizer, LeakSanitizer and UBSan; any report is a fault
#   console   the console's static ARM build, each shard under qemu-arm-static
#   web       the browser build, each shard a page in headless Chromium, with
#             keys, mouse events and the page's buttons sent as the page's
#
# Every build's shards run at once, one per core, each from its own seeds.
# Prints, per build: events, games, faults (a crash, a sanitizer report, a
# broken invariant, a page error) and events per second over the wall
# clock; exits 1 if any build had a fault.
#
# Usage: bash bench/longRun.sh [build...]   (default: all four)
# EVENTS (default 1000000) is each native build's total, WEB_EVENTS (default
# 100000) the browser's, SHARDS (default nproc) the shards of each. The
# builds are made in build/longrun/BUILD.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
events="${EVENTS:-1000000}"
web_events="${WEB_EVENTS:-100000}"
shards="${SHARDS:-$(nproc)}"
if [ "$#" -gt 0 ]; then builds=("$@"); else builds=(release sanitize console web); fi
out="$root/build/longrun"
mkdir -p "$out"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

# Configures and builds klondike_long_run in build/longrun/$1.
build() {
    local name="$1" dir="$out/$1" flags=()
    case "$name" in
        release) flags=(-DKLONDIKE_WERROR=ON) ;;
        sanitize) flags=(-DKLONDIKE_SANITIZE=ON) ;;
        console)
            command -v qemu-arm-static >/dev/null || bash "$root/scripts/setup.sh" console >&2 || return 1
            local sysroot
            sysroot="$(bash "$root/scripts/console-sysroot.sh")" || return 1
            flags=(-C "$sysroot/console.cmake" -DKLONDIKE_WERROR=ON) ;;
        web) flags=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake") ;;
        *) echo "longRun.sh: unknown build '$name' (release, sanitize, console, web)" >&2; return 2 ;;
    esac
    cmake -S "$root" -B "$dir" -DKLONDIKE_TESTS=OFF -DKLONDIKE_BENCH=ON "${flags[@]}" >"$dir.configure.log" 2>&1 &&
        cmake --build "$dir" -j "$shards" --target klondike_long_run >"$dir.build.log" 2>&1 ||
        { echo "longRun.sh: $name: the build failed, see $dir.build.log" >&2; return 1; }
}

# Runs the shards of a native build ($1) at once, each with $2 events; the
# program under an emulator if $3 is given. Each shard's stderr is kept in
# build/longrun/BUILD.shard-N.log.
run_native() {
    local name="$1" per_shard="$2" emulator="${3:-}" program="$out/$1/bench/klondike_long_run"
    local pids=() status=0
    for ((s = 0; s < shards; ++s)); do
        $emulator "$program" "$s" "$per_shard" >/dev/null 2>"$out/$name.shard-$s.log" &
        pids+=($!)
    done
    for ((s = 0; s < shards; ++s)); do
        wait "${pids[$s]}"
        local code=$?
        if [ "$code" -ne 0 ]; then
            echo "long run: shard $s of $name ended with status $code" >>"$out/$name.shard-$s.log"
            status=1
        fi
    done
    return "$status"
}

# Adds up the shards' lines of a build and prints its row; returns 1 on a
# fault. A shard stops at its first fault: the faults are the shards whose
# log shows one (a broken invariant, a sanitizer report, a crash or another
# failed exit, a page error) or that never reported.
report() {
    local name="$1" seconds="$2" logs=("$out/$1".shard-*.log)
    awk -v name="$name" -v seconds="$seconds" -v shards="$shards" '
        FNR == 1 { f += bad; bad = 0 }
        /^long run: shard [0-9]+: [0-9]+ events/ { e += $5; g += $7; done += 1 }
        /^long run: shard [0-9]+: page events/ { k += $7; m += $13; b += $17 }
        /long run: fault|ended with status|page error|ERROR: (Address|Leak)Sanitizer|runtime error:/ { bad = 1 }
        END {
            f += bad
            if (done < shards) f += shards - done
            printf "%-9s %10d %8d %7d %12.0f %9.1f", name, e, g, f, (seconds > 0 ? e / seconds : 0), seconds
            if (k + m + b > 0) printf "   (page events: %d keys, %d mouse, %d page buttons)", k, m, b
            printf "\n"
            exit f > 0
        }' "${logs[@]}"
}

for name in "${builds[@]}"; do
    echo "=== $name: building in build/longrun/$name" >&2
    build "$name" || failed=1
done

printf '%-9s %10s %8s %7s %12s %9s\n' build events games faults events/s seconds >"$out/summary.txt"
failed="${failed:-0}"
for name in "${builds[@]}"; do
    [ -x "$out/$name/bench/klondike_long_run" ] || [ -f "$out/$name/longrun/longRun.wasm" ] || continue
    rm -f "$out/$name".shard-*.log
    echo "=== $name: $shards shards at once" >&2
    start=$(date +%s%N)
    case "$name" in
        web)
            node "$root/bench/longRunPage.mjs" "$out/web/longrun" "$shards" $(((web_events + shards - 1) / shards)) \
                >"$out/web.pages.log" 2>&1
            # one log per shard, as the native builds have
            for ((s = 0; s < shards; ++s)); do
                grep -E "^long run: shard $s[: ]" "$out/web.pages.log" >"$out/web.shard-$s.log"
            done
            grep -vE "^long run: shard [0-9]+[: ]" "$out/web.pages.log" >>"$out/web.shard-0.log" ;;
        console) run_native "$name" $(((events + shards - 1) / shards)) qemu-arm-static ;;
        *) run_native "$name" $(((events + shards - 1) / shards)) ;;
    esac
    seconds=$(awk -v start="$start" -v end="$(date +%s%N)" 'BEGIN { print (end - start) / 1e9 }')
    report "$name" "$seconds" >>"$out/summary.txt" || failed=1
    tail -n 1 "$out/summary.txt" >&2
done

echo
cat "$out/summary.txt"
if [ "$failed" -ne 0 ]; then
    echo "longRun.sh: FAULTS (the shards' logs are in build/longrun/)"
else
    echo "longRun.sh: no fault"
fi
exit "$failed"
