# Sourced by the desktop benchmarks: a scratch folder ($tmp), an X server of
# the script's own (startXvfb NAME SIZE sets DISPLAY to it), and, at exit,
# the process left in $running (a game still measured), the server and the
# folder gone. -noreset: the server would reset when each run's game, its
# last client, goes, and a run starting meanwhile could not connect.
tmp="$(mktemp -d)"
xvfb=""
running=""
benchCleanup() {
    local pid
    for pid in "$running" "$xvfb"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$tmp"
}
trap benchCleanup EXIT

startXvfb() {
    Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp -noreset 3>"$tmp/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 150); do
        grep -q . "$tmp/display" 2>/dev/null && break
        sleep 0.1
    done
    grep -q . "$tmp/display" || { echo "$1: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$tmp/display")"
}
