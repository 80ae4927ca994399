#!/usr/bin/env bash
# The run command's own options, before it starts anything: --help and -h
# print the usage on standard output and end with 0 (no display needed),
# --version prints the project's version, an unknown option or a second
# game is refused in one line with status 2; and the kept options
# (--winnable, --speak, --auto-finish) are written to the options file, read
# back at the next start and handed to the game as KLONDIKE_WINNABLE=1,
# KLONDIKE_SPEAK=1 and KLONDIKE_AUTO_FINISH=1, the file read as data only. --stats runs the game with
# KLONDIKE_STATS=1 and no display.
#
#   bash tests/desktop/runCommandOptionsTest.sh SOURCE_DIR BUILD_DIR
set -uo pipefail

root="$1"
build="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Stands in for the game: tells what it was handed.
cat >"$work/game" <<'GAME'
#!/bin/sh
echo "WINNABLE=${KLONDIKE_WINNABLE-} SPEAK=${KLONDIKE_SPEAK-} FINISH=${KLONDIKE_AUTO_FINISH-} STATS=${KLONDIKE_STATS-} VIDEO=${SDL_VIDEODRIVER-} ARGS=$*"
GAME
chmod +x "$work/game"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run SETTINGS... -- ARGS...: the command with those variables, its config
# folder the test's own unless set.
run() {
    local settings=()
    while [ "$1" != -- ]; do
        settings+=("$1")
        shift
    done
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u KLONDIKE_WINNABLE -u KLONDIKE_SPEAK -u KLONDIKE_AUTO_FINISH -u KLONDIKE_STATS \
        HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy \
        "${settings[@]}" bash "$root/desktop/runDesktop.sh" "$@" >"$work/out" 2>"$work/err"
}

# expectRefused WHAT LINE ARGS...: status 2, nothing started, that one line.
expectRefused() {
    local what="$1" line="$2"
    shift 2
    run DISPLAY=:0 -- "$@"
    local status=$?
    [ "$status" = 2 ] || fail "$what: exit status $status, not 2"
    [ ! -s "$work/out" ] || fail "$what: printed or started: $(cat "$work/out")"
    [ "$(cat "$work/err")" = "$line" ] || fail "$what: said '$(cat "$work/err")'"
}

# --help and -h, before or after the game, with no display: the usage.
for args in "--help" "-h" "$work/game --help" "-h $work/game" "$work/game --fullscreen -h"; do
    # shellcheck disable=SC2086
    run -- $args
    status=$?
    [ "$status" = 0 ] || fail "$args: exit status $status, not 0: $(cat "$work/err")"
    [ ! -s "$work/err" ] || fail "$args: said on standard error: $(cat "$work/err")"
    grep -q '^Usage: klondike-handheld' "$work/out" || fail "$args: printed no usage: $(head -n 3 "$work/out")"
    ! grep -q '^WINNABLE=' "$work/out" || fail "$args: the game was started"
done
# the usage names every option, the keys of the window and where things are kept
for word in --fullscreen --deal --new --winnable --no-winnable --speak --no-speak --auto-finish --no-auto-finish --stats --version \
    F11 Escape Return Tab Ctrl+R Ctrl+Z "$work/state/klondike/saved-game" "$work/config/klondike/options" \
    "Exit status"; do
    grep -qF -- "$word" "$work/out" || fail "the usage does not name $word"
done

# --version: the project's, from the file the build writes beside the game,
# and from the source tree without a game
version="klondike-handheld $(sed -n 's/^project(klondike VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
for args in "--version" "$build/klondike --version"; do
    # shellcheck disable=SC2086
    run -- $args
    status=$?
    [ "$status" = 0 ] || fail "$args: exit status $status"
    [ "$(cat "$work/out")" = "$version" ] || fail "$args: printed '$(cat "$work/out")', not '$version'"
done
[ "$(cat "$build/klondike-version")" = "${version#klondike-handheld }" ] ||
    fail "the build's klondike-version holds '$(cat "$build/klondike-version")'"

# refused: one line, status 2, whatever else is on the line
hint="(klondike-handheld --help lists the options)"
expectRefused "a misspelt option" "klondike: unknown option '--fulscreen' $hint" "$work/game" --fulscreen
expectRefused "a short option" "klondike: unknown option '-f' $hint" -f "$work/game"
expectRefused "an unknown option before --help" "klondike: unknown option '--x' $hint" "$work/game" --x --help
expectRefused "a second game" "klondike: unexpected argument 'more' $hint" "$work/game" more
expectRefused "--deal=" \
    "klondike: --deal needs a deal number (a whole number from 0 to 4294967295), not ''" "$work/game" --deal=

# the kept options: off by default, kept on, read back, kept off
expectGame() {
    local what="$1" handed="$2"
    shift 2
    run DISPLAY=:0 "$@"
    local status=$?
    [ "$status" = 0 ] || fail "$what: exit status $status: $(cat "$work/err")"
    [ "$(cat "$work/out")" = "$handed" ] || fail "$what: the game was handed '$(cat "$work/out")', not '$handed'"
}
options="$work/config/klondike/options"
expectGame "no options kept" "WINNABLE= SPEAK= FINISH= STATS= VIDEO= ARGS=" -- "$work/game"
[ ! -e "$options" ] || fail "an options file was written without a kept option"
expectGame "--winnable" "WINNABLE=1 SPEAK= FINISH= STATS= VIDEO= ARGS=" -- "$work/game" --winnable
expectGame "--winnable kept" "WINNABLE=1 SPEAK= FINISH= STATS= VIDEO= ARGS=" -- "$work/game"
expectGame "--speak, --winnable kept" "WINNABLE=1 SPEAK=1 FINISH= STATS= VIDEO= ARGS=" -- --speak "$work/game"
expectGame "both kept" "WINNABLE=1 SPEAK=1 FINISH= STATS= VIDEO= ARGS=" -- "$work/game"
grep -qx 'winnable=on' "$options" && grep -qx 'speak=on' "$options" || fail "the options file holds: $(cat "$options")"
expectGame "--no-winnable" "WINNABLE= SPEAK=1 FINISH= STATS= VIDEO= ARGS=" -- "$work/game" --no-winnable
expectGame "--no-winnable kept" "WINNABLE= SPEAK=1 FINISH= STATS= VIDEO= ARGS=" -- "$work/game"
expectGame "the last of two" "WINNABLE= SPEAK= FINISH= STATS= VIDEO= ARGS=" -- "$work/game" --speak --no-speak
expectGame "--auto-finish" "WINNABLE= SPEAK= FINISH=1 STATS= VIDEO= ARGS=" -- --auto-finish "$work/game"
expectGame "--auto-finish kept" "WINNABLE= SPEAK= FINISH=1 STATS= VIDEO= ARGS=" -- "$work/game"
grep -qx 'auto-finish=on' "$options" || fail "the options file holds: $(cat "$options")"
expectGame "--no-auto-finish" "WINNABLE= SPEAK= FINISH= STATS= VIDEO= ARGS=" -- "$work/game" --no-auto-finish
expectGame "--no-auto-finish kept" "WINNABLE= SPEAK= FINISH= STATS= VIDEO= ARGS=" -- "$work/game"
grep -qx 'auto-finish=off' "$options" || fail "the options file holds: $(cat "$options")"
# a variable set outside is the command's to set, not the player's
expectGame "KLONDIKE_WINNABLE set outside" "WINNABLE= SPEAK= FINISH= STATS= VIDEO= ARGS=" KLONDIKE_WINNABLE=1 -- "$work/game"
expectGame "KLONDIKE_AUTO_FINISH set outside" "WINNABLE= SPEAK= FINISH= STATS= VIDEO= ARGS=" KLONDIKE_AUTO_FINISH=1 -- \
    "$work/game"

# the file is outside input: known lines only, nothing run; spaces, a CR
# and comments allowed, anything else passed over
touch "$work/ran"
rm -f "$work/ran"
cat >"$options" <<OPTIONS
# a comment
winnable=\$(touch $work/ran)
speak = on\r
winnable=yes
\`touch $work/ran\`
volume=on
OPTIONS
sed -i 's/\\r$/\r/' "$options"
expectGame "a file of odd lines" "WINNABLE= SPEAK=1 FINISH= STATS= VIDEO= ARGS=" -- "$work/game"
[ ! -e "$work/ran" ] || fail "a line of the options file was run"
printf 'winnable=on\n' >"$options"
expectGame "a file of one line" "WINNABLE=1 SPEAK= FINISH= STATS= VIDEO= ARGS=" -- "$work/game"
printf ' auto-finish = on \n' >"$options"
expectGame "a file of the finish alone" "WINNABLE= SPEAK= FINISH=1 STATS= VIDEO= ARGS=" -- "$work/game"

# XDG_CONFIG_HOME relative: ignored (the XDG rules), ~/.config used instead
expectGame "a relative XDG_CONFIG_HOME" "WINNABLE= SPEAK=1 FINISH= STATS= VIDEO= ARGS=" XDG_CONFIG_HOME=relative -- \
    --speak "$work/game"
grep -qx 'speak=on' "$work/home/.config/klondike/options" || fail "with XDG_CONFIG_HOME relative, ~/.config was not used"
[ ! -e relative ] || fail "a relative XDG_CONFIG_HOME was written to"
# no folder for the file: said in one line, the option holds for this game
expectGame "nowhere to keep" "WINNABLE=1 SPEAK= FINISH= STATS= VIDEO= ARGS=" XDG_CONFIG_HOME= HOME=relative -- \
    --winnable "$work/game"
[ "$(wc -l <"$work/err")" = 1 ] && grep -q "cannot be kept" "$work/err" || fail "nowhere to keep: said '$(cat "$work/err")'"
# a folder that cannot be written: the same
mkdir -p "$work/locked" && chmod 500 "$work/locked"
expectGame "an unwritable folder" "WINNABLE= SPEAK=1 FINISH= STATS= VIDEO= ARGS=" XDG_CONFIG_HOME="$work/locked" -- \
    --speak "$work/game"
if [ "$(id -u)" != 0 ]; then
    grep -q "cannot be kept in $work/locked/klondike/options" "$work/err" ||
        fail "an unwritable folder: said '$(cat "$work/err")'"
fi
chmod 700 "$work/locked"

# --stats: the game with KLONDIKE_STATS=1, no window, no display needed
run XDG_CONFIG_HOME="$work/other" -- "$work/game" --stats
status=$?
[ "$status" = 0 ] || fail "--stats: exit status $status: $(cat "$work/err")"
[ "$(cat "$work/out")" = "WINNABLE= SPEAK= FINISH= STATS=1 VIDEO=dummy ARGS=" ] || fail "--stats: the game was handed '$(cat "$work/out")'"

echo "the run command's options: $failures failed"
[ "$failures" = 0 ]
