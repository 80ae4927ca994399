#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in three
# configurations, each in its own build directory:
#
#   build/release   warnings of the game's sources are errors (C++98, -pedantic)
#   build/sanitize  AddressSanitizer, LeakSanitizer and UBSan; any report fails
#   build/unsigned  plain char is unsigned, as on the console
#   build/fuzz      the fuzz target (clang, libFuzzer, ASan, UBSan) run for
#                   FUZZ_SECONDS (default 30) from the seed corpus fuzz/corpus
#   build/web       the browser build (emscripten) and its test in headless
#                   Chromium
#   build/console   the console's static ARM klondike.gpe and the tests, cross-
#                   compiled against the sysroot of scripts/console-sysroot.sh
#                   (built once per recipe) and run under qemu-arm-static
#
# Every configuration is run even when an earlier one fails; the script exits
# non-zero if any failed. Usage: bash scripts/test.sh [config...]
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh" || exit 1

jobs="$(nproc)"

flags_release=(-DKLONDIKE_WERROR=ON)
flags_sanitize=(-DKLONDIKE_SANITIZE=ON)
flags_unsigned=(-DKLONDIKE_UNSIGNED_CHAR=ON)
flags_fuzz=(-DKLONDIKE_FUZZ=ON -DKLONDIKE_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fuzz_seconds="${FUZZ_SECONDS:-30}"
flags_web=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake")
flags_console=(-DKLONDIKE_WERROR=ON) # and the sysroot's cache, added by its branch below

if [ "$#" -gt 0 ]; then
    configs=("$@")
else
    configs=(release sanitize unsigned fuzz web console)
fi

# Any sanitizer report fails the test that saw it, in the test programs and
# in the game processes they start (which inherit these). Leaks that belong
# to SDL or the libraries under it are suppressed by library in
# tests/lsan.supp; the game's own are reported.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

summary=()
failed=0
total_passed=0
total_failed=0

for config in "${configs[@]}"; do
    flags_name="flags_${config}[@]"
    if ! declare -p "flags_${config}" >/dev/null 2>&1; then
        echo "test.sh: unknown configuration '$config' (release, sanitize, unsigned, fuzz, web, console)" >&2
        exit 2
    fi
    dir="$root/build/$config"
    log="$dir/ctest.log"
    echo "=== $config: configure and build in build/$config"
    status=passed
    if [ "$config" = console ]; then
        # the cross build's sysroot first (its path on stdout); a build
        # folder made against another sysroot is made anew
        if ! command -v qemu-arm-static >/dev/null; then
            echo "test.sh: qemu-arm-static is missing (the ARM emulator): bash scripts/setup.sh console installs it" >&2
            summary+=("  console: FAILED (no qemu-arm-static)") && failed=1 && continue
        fi
        if ! sysroot="$(bash "$root/scripts/console-sysroot.sh")"; then
            summary+=("  console: FAILED (sysroot)") && failed=1 && continue
        fi
        grep -qxF "CONSOLE_SYSROOT:PATH=$sysroot" "$dir/CMakeCache.txt" 2>/dev/null || rm -rf "$dir"
        flags_console=(-C "$sysroot/console.cmake" -DKLONDIKE_WERROR=ON)
    fi
    if ! cmake -S "$root" -B "$dir" -DKLONDIKE_TESTS=ON "${!flags_name}"; then
        status="FAILED (configure)"
    elif ! cmake --build "$dir" -j "$jobs"; then
        status="FAILED (build)"
    elif [ "$config" = fuzz ]; then
        # new inputs go to a scratch copy; the committed corpus is only read
        echo "=== fuzz: klondike_fuzz for $fuzz_seconds s from fuzz/corpus"
        rm -rf "$dir/corpus" && mkdir -p "$dir/corpus"
        (cd "$dir" && fuzz/klondike_fuzz -max_total_time="$fuzz_seconds" -timeout=120 \
            -print_final_stats=1 corpus "$root/fuzz/corpus") >"$dir/fuzz.log" 2>&1
        fuzz_status=$?
        tail -n 12 "$dir/fuzz.log"
        if [ "$fuzz_status" -ne 0 ]; then
            status="FAILED (fuzz target, see build/fuzz/fuzz.log and build/fuzz/crash-*)"
            total_failed=$((total_failed + 1))
        else
            status="passed, no crash and no invariant broken in $fuzz_seconds s"
            total_passed=$((total_passed + 1))
        fi
    else
        echo "=== $config: ctest"
        (cd "$dir" && ctest --output-on-failure --no-tests=error --timeout 300 -j "$jobs") 2>&1 | tee "$log"
        if [ "${PIPESTATUS[0]}" -ne 0 ]; then
            status="FAILED (tests)"
        fi
        # "100% tests passed, 0 tests failed out of 42"
        counts="$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$log" | tail -n 1)"
        if [ -n "$counts" ]; then
            read -r nfailed ntotal <<<"$counts"
            total_failed=$((total_failed + nfailed))
            total_passed=$((total_passed + ntotal - nfailed))
            status="$status, $((ntotal - nfailed)) of $ntotal tests passed"
        fi
    fi
    [ "${status%%,*}" = passed ] || failed=1
    summary+=("  $config: $status")
done

echo
echo "=== Summary"
printf '%s\n' "${summary[@]}"
if [ "$failed" -ne 0 ]; then
    echo "test.sh: FAILED"
else
    echo "test.sh: all ${#configs[@]} configurations passed"
fi
echo "tests: $total_passed passed, $total_failed failed"
exit "$failed"
