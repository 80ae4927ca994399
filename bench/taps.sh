#!/usr/bin/env bash
# How many steps the cursor takes for one press of the right arrow held for
# a given time, in the desktop game's real window under an Xvfb of its own,
# pressed with real keys (xdotool: keydown, a sleep, keyup, each key sent with
# no delay of xdotool's own after it, which is 12 ms by default). The steps are
# counted by bench/stepCounter.cpp, loaded into the game: each is one of the
# game's 50 ms pauses.
#
# Usage: bash bench/taps.sh [BUILD_DIR [STEP_COUNTER]]
#   BUILD_DIR      holds klondike and libklondikewindow.so (default
#                  build-bench, configured with -DKLONDIKE_BENCH=ON and built)
#   STEP_COUNTER   the counter library (default BUILD_DIR/bench/...)
# RUNS (default 5) presses of each length. Prints a table: the hold, and the
# steps of each press.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-}"
counter="${2:-}"
runs="${RUNS:-5}"
if [ -z "$build" ]; then
    build="$root/build-bench"
    bash "$root/scripts/setup.sh" build sdl desktop window test >&2
    cmake -S "$root" -B "$build" -DKLONDIKE_BENCH=ON >/dev/null
    cmake --build "$build" -j 6 --target klondike klondikewindow klondikestepcounter >/dev/null
fi
counter="${counter:-$build/bench/libklondikestepcounter.so}"

. "$root/bench/benchXvfb.sh"
startXvfb taps.sh 1280x1024x24
export SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY SDL_VIDEODRIVER KLONDIKE_SCALE SDL12COMPAT_WINDOW_SCALING

echo 0 >"$tmp/steps"
KLONDIKE_STEP_FILE="$tmp/steps" LD_PRELOAD="$counter" \
    bash "$root/desktop/runDesktop.sh" "$build/klondike" >/dev/null 2>"$tmp/err" &
running=$!
id=""
for _ in $(seq 200); do
    id="$(xdotool search --onlyvisible --classname '^klondike-handheld$' 2>/dev/null | sed -n 1p || true)"
    [ -n "$id" ] && break
    sleep 0.1
done
[ -n "$id" ] || { echo "taps.sh: no window" >&2; cat "$tmp/err" >&2; exit 1; }
xdotool windowfocus "$id" 2>/dev/null || true
sleep 1

steps() { cat "$tmp/steps"; }

printf '| Held | Steps of each of %s presses |\n|---:|---|\n' "$runs"
for hold in 0 5 10 15 30 45 60 90 100 110 150 200 240 260 300 400; do
    counts=()
    for _ in $(seq "$runs"); do
        before="$(steps)"
        if [ "$hold" = 0 ]; then
            xdotool keydown --delay 0 Right keyup --delay 0 Right
        else
            xdotool keydown --delay 0 Right sleep "$(awk -v h="$hold" 'BEGIN { printf "%.3f", h / 1000 }')" \
                keyup --delay 0 Right
        fi
        sleep 0.7
        counts+=("$(($(steps) - before))")
    done
    printf '| %s ms | %s |\n' "$hold" "${counts[*]}"
done
xdotool key Escape 2>/dev/null || true
