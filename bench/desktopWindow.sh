#!/usr/bin/env bash
# Peak resident size and time to the first frame of the desktop game, under
# an Xvfb of its own at 1920x1080 (a 4x window), in three runtimes:
#
#   window       the play command's default: desktop/runDesktop.sh, which
#                runs sdl12-compat with SDL 2's software renderer
#   accelerated  the same with KLONDIKE_ACCELERATED=1 (SDL 2 picks its
#                renderer, OpenGL through Mesa here)
#   classic      classic SDL 1.2 in a 320x240 window, unscaled (the game
#                with desktopWindow/desktopWindow.cpp alone, no sdl12-compat)
#
# Each run is measured with /usr/bin/time -v (its maximum resident set size)
# and bench/firstFrame.cpp (the wall-clock time from starting the command to
# the game's first whole-table update), is played a little with real key
# presses (xdotool: two steps right, L twice, SELECT) and ends itself with
# Escape (START). Prints the medians as a table with ratios to classic SDL.
#
# Usage: bash bench/desktopWindow.sh [BUILD_DIR]   (default build-bench,
# configured with -DKLONDIKE_BENCH=ON and built first); RUNS (default 5)
# runs each runtime that many times, in turn.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-bench}"
runs="${RUNS:-5}"
bash "$root/scripts/setup.sh" build sdl desktop window test >&2
cmake -S "$root" -B "$build" -DKLONDIKE_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target klondike klondikewindow klondikefirstframe >/dev/null
game="$build/klondike"
window="$build/libklondikewindow.so"
probe="$build/bench/libklondikefirstframe.so"

. "$root/bench/benchXvfb.sh"
startXvfb desktopWindow.sh 1920x1080x24
export SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY SDL_VIDEODRIVER KLONDIKE_SCALE KLONDIKE_ACCELERATED SDL12COMPAT_WINDOW_SCALING \
    SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION

# One run of a runtime: prints "KIB MS" (peak resident size, first frame).
measure() {
    local name="$1" pid start frame
    rm -f "$tmp/frame" "$tmp/time"
    start="$(date +%s%N)"
    case "$name" in
        window) LD_PRELOAD="$probe" KLONDIKE_FIRST_FRAME_FILE="$tmp/frame" \
            /usr/bin/time -v -o "$tmp/time" bash "$root/desktop/runDesktop.sh" "$game" ;;
        accelerated) LD_PRELOAD="$probe" KLONDIKE_FIRST_FRAME_FILE="$tmp/frame" KLONDIKE_ACCELERATED=1 \
            /usr/bin/time -v -o "$tmp/time" bash "$root/desktop/runDesktop.sh" "$game" ;;
        classic) LD_PRELOAD="$window:$probe" KLONDIKE_FIRST_FRAME_FILE="$tmp/frame" \
            /usr/bin/time -v -o "$tmp/time" "$game" ;;
    esac >"$tmp/out" 2>"$tmp/err" &
    pid=$!
    for _ in $(seq 200); do
        grep -q . "$tmp/frame" 2>/dev/null && break
        sleep 0.05
    done
    if ! grep -q . "$tmp/frame" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        echo "desktopWindow.sh: $name showed no frame within 10 s" >&2
        cat "$tmp/err" >&2
        return 1
    fi
    local game_pid
    read -r game_pid frame <"$tmp/frame"
    local id
    id="$(xdotool search --onlyvisible --classname '^klondike-handheld$' 2>/dev/null | sed -n 1p)"
    if [ -n "$id" ]; then
        xdotool windowfocus "$id" 2>/dev/null || true
        xdotool key --delay 120 Right Right l l Tab 2>/dev/null || true
        sleep 0.3
        xdotool key Escape 2>/dev/null || true
    fi
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$game_pid" 2>/dev/null; then
        echo "desktopWindow.sh: $name did not end on Escape; ending it" >&2
        kill -TERM "$game_pid" 2>/dev/null || true
    fi
    wait "$pid" || { echo "desktopWindow.sh: $name failed" >&2; cat "$tmp/err" >&2; return 1; }
    echo "$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$tmp/time") $(((frame - start) / 1000000))"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

names=(window accelerated classic)
for name in "${names[@]}"; do : >"$tmp/$name.runs"; done
for _ in $(seq "$runs"); do
    for name in "${names[@]}"; do
        result="$(measure "$name")"
        echo "$name: $result (KiB, ms)" >&2
        echo "$result" >>"$tmp/$name.runs"
    done
done

for name in "${names[@]}"; do
    kib="$(cut -d' ' -f1 "$tmp/$name.runs" | median)"
    ms="$(cut -d' ' -f2 "$tmp/$name.runs" | median)"
    echo "$kib $ms" >"$tmp/$name.median"
done
read -r classic_kib classic_ms <"$tmp/classic.median"
printf '| Runtime | Peak resident (median of %s) | × classic | First frame | × classic |\n|---|---:|---:|---:|---:|\n' "$runs"
for name in "${names[@]}"; do
    read -r kib ms <"$tmp/$name.median"
    awk -v n="$name" -v k="$kib" -v m="$ms" -v ck="$classic_kib" -v cm="$classic_ms" 'BEGIN {
        printf "| %s | %.1f MiB (%d KiB) | %.2f | %d ms | %.2f |\n", n, k / 1024, k, k / ck, m, m / cm }'
done

read -r kib ms <"$tmp/window.median"
echo
echo "The play command's window: $((kib / 1024)) MiB at its peak (at most 32), first frame after $ms ms (at most 250)."
if [ "$kib" -gt $((32 * 1024)) ] || [ "$ms" -gt 250 ]; then
    echo "desktopWindow.sh: over the goal" >&2
    exit 1
fi
