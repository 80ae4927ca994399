#!/usr/bin/env bash
# What the desktop game costs while nobody plays: left alone in its window
# under an Xvfb of its own, how often its threads wake up and how much
# processor time it takes, beside a desktop solitaire measured the same way.
#
# A thread that blocks and is woken again counts one voluntary context switch
# (/proc/PID/task/TID/status); the processor time is the whole process's
# (/proc/PID/stat, user and system, all threads). Each program is started,
# left 3 s to settle after its window shows, then measured over SECONDS
# (default 20) of idling. Prints one table row a program (the game as the
# run command starts it, on sdl12-compat; the game on classic SDL 1.2; the
# peer) and, on stderr, every thread that woke.
#
# Usage: bash bench/idle.sh [BUILD_DIR] [PEER_COMMAND...]
#   BUILD_DIR     holds klondike and libklondikewindow.so (default build-bench,
#                 configured and built first when it is the default)
#   PEER_COMMAND  the peer to measure beside it (default: aisleriot's sol,
#                 when installed); "none" for no peer
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-}"
shift || true
seconds="${SECONDS_IDLE:-20}"
if [ -z "$build" ]; then
    build="$root/build-bench"
    bash "$root/scripts/setup.sh" build sdl desktop window test >&2
    cmake -S "$root" -B "$build" >/dev/null
    cmake --build "$build" -j 6 --target klondike klondikewindow >/dev/null
fi
peer=("$@")
if [ "${#peer[@]}" -eq 0 ] && [ -x /usr/games/sol ]; then
    peer=(/usr/games/sol --variation klondike)
fi
[ "${peer[0]-}" = none ] && peer=()

. "$root/bench/benchXvfb.sh"
startXvfb idle.sh 1280x1024x24
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER KLONDIKE_SCALE SDL12COMPAT_WINDOW_SCALING

# Voluntary switches of every thread of a process: "TID NAME COUNT" lines.
switches() {
    local pid="$1" task
    for task in /proc/"$pid"/task/*; do
        [ -r "$task/status" ] || continue
        printf '%s %s %s\n' "${task##*/}" "$(tr ' ' '_' <"$task/comm")" \
            "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")"
    done
}

# User and system clock ticks of a process, all threads.
ticks() {
    sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# Measures a running process: prints "WAKEUPS_PER_S CPU_PERCENT THREADS" and
# the busiest threads on stderr.
measure() {
    local pid="$1" name="$2"
    switches "$pid" >"$tmp/before"
    local t0 c0 t1 c1
    t0="$(date +%s%N)"
    c0="$(ticks "$pid")"
    sleep "$seconds"
    switches "$pid" >"$tmp/after"
    c1="$(ticks "$pid")"
    t1="$(date +%s%N)"
    local hz
    hz="$(getconf CLK_TCK)"
    awk -v name="$name" -v ns="$((t1 - t0))" 'NR == FNR { before[$1] = $3; next }
        { woke = $3 - ($1 in before ? before[$1] : 0); total += woke; threads++
          if (woke > 0) printf "  %s thread %s (%s): %.1f wake-ups/s\n", name, $1, $2, woke / (ns / 1e9) > "/dev/stderr" }
        END { printf "%.2f %d", total / (ns / 1e9), threads }' "$tmp/before" "$tmp/after" >"$tmp/rate"
    read -r rate threads <"$tmp/rate"
    awk -v r="$rate" -v n="$threads" -v c="$((c1 - c0))" -v hz="$hz" -v ns="$((t1 - t0))" \
        'BEGIN { printf "%s %.3f %d\n", r, 100 * (c / hz) / (ns / 1e9), n }'
}

# Starts a command, waits for its window, lets it settle and measures it.
run() {
    local name="$1" title="$2" class="$3"
    shift 3
    "$@" >"$tmp/out" 2>"$tmp/err" &
    running=$!
    local id=""
    for _ in $(seq 200); do
        # (the game's title, with its deal number, is UTF-8, which xdotool's
        # search by name does not read: the game is found by its class)
        id="$(xdotool search --onlyvisible --name "$title" 2>/dev/null | sed -n 1p || true)"
        [ -n "$id" ] || id="$(xdotool search --onlyvisible --classname "$class" 2>/dev/null | sed -n 1p || true)"
        [ -n "$id" ] && break
        sleep 0.1
    done
    if [ -z "$id" ]; then
        echo "idle.sh: $name showed no window within 20 s" >&2
        cat "$tmp/err" >&2
        return 1
    fi
    sleep 3
    local pid="$running"
    local result
    result="$(measure "$pid" "$name")"
    kill "$running" 2>/dev/null || true
    wait "$running" 2>/dev/null || true
    running=""
    read -r rate cpu threads <<<"$result"
    printf '| %s | %s | %s %% | %s |\n' "$name" "$rate" "$cpu" "$threads"
}

printf '| Program (%s s idle in its window) | Wake-ups a second, all threads | Processor time | Threads |\n|---|---:|---:|---:|\n' "$seconds"
run klondike '^Klondike$' '^klondike-handheld$' bash "$root/desktop/runDesktop.sh" "$build/klondike"
# classic SDL 1.2 (no sdl12-compat): its wait can only poll
run "klondike, classic SDL 1.2" '^Klondike$' '^klondike$' env LD_PRELOAD="$build/libklondikewindow.so" "$build/klondike"
if [ "${#peer[@]}" -gt 0 ]; then
    run "$(basename "${peer[0]}")" 'Klondike|Solitaire|AisleRiot' '^sol$' "${peer[@]}"
fi
