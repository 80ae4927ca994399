#!/usr/bin/env bash
# The run command's --stats: the game is started with KLONDIKE_STATS=1, and
# without a display, wherever --stats stands; the game's own program then
# prints the statistics kept (none kept: all naught) and exits 0, or says a
# damaged file is damaged, exits 1 and leaves it as it is. Without --stats a
# KLONDIKE_STATS of the caller's never reaches the game.
#
#   bash tests/desktop/runCommandStatsTest.sh SOURCE_DIR GAME
set -uo pipefail

root="$1"
game="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/standIn" <<'EOF2'
#!/bin/sh
printf 'KLONDIKE_STATS=%s args=%s' "${KLONDIKE_STATS-(unset)}" "$*"
EOF2
chmod +x "$work/standIn"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run ARGS...: the command with no display at all
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$work/state" \
        bash "$root/desktop/runDesktop.sh" "$@" >"$work/out" 2>"$work/err"
}

for args in "--stats $work/standIn" "$work/standIn --stats"; do
    # shellcheck disable=SC2086
    run $args
    status=$?
    [ "$status" = 0 ] || fail "$args: exit status $status: $(cat "$work/err")"
    case "$(cat "$work/out")" in
    "KLONDIKE_STATS=1 args="*) ;;
    *) fail "$args: the game was handed $(cat "$work/out")" ;;
    esac
done
# a caller's own KLONDIKE_STATS does not turn a game into a report
KLONDIKE_STATS=1 DISPLAY=:0 SDL_AUDIODRIVER=dummy bash "$root/desktop/runDesktop.sh" "$work/standIn" >"$work/out" 2>"$work/err"
[ "$(cat "$work/out")" = "KLONDIKE_STATS=(unset) args=" ] || fail "without --stats the game was handed $(cat "$work/out")"

# the game itself: nothing kept
run --stats "$game"
status=$?
[ "$status" = 0 ] || fail "the game's --stats: exit status $status: $(cat "$work/err")"
expected="played 0
won 0
win-percent 0
current-streak 0
best-streak 0
best-seconds none
fewest-moves none
winnable-played 0
winnable-won 0
winnable-win-percent 0
winnable-current-streak 0
winnable-best-streak 0
winnable-best-seconds none
winnable-fewest-moves none"
[ "$(cat "$work/out")" = "$expected" ] || fail "the game printed: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "the game said: $(cat "$work/err")"
[ ! -e "$work/state" ] || fail "the game wrote into the state folder"

# a damaged file
mkdir -p "$work/state/klondike"
printf 'KLONSTAT damaged' >"$work/state/klondike/statistics"
run --stats "$game"
status=$?
[ "$status" = 1 ] || fail "a damaged file: exit status $status, not 1"
[ ! -s "$work/out" ] || fail "a damaged file: printed $(cat "$work/out")"
said="$(cat "$work/err")"
[ "$said" = "klondike: the statistics $work/state/klondike/statistics cannot be read (cut short)" ] ||
    fail "a damaged file: said '$said'"
[ "$(cat "$work/state/klondike/statistics")" = "KLONSTAT damaged" ] || fail "the damaged file was changed"

echo "--stats: $failures failed"
[ "$failures" = 0 ]
