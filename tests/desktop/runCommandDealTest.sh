#!/usr/bin/env bash
# The run command's --deal N and --deal=N held to the table of deal numbers
# (tests/data/dealNumbers.txt), which the game's own parser and the page's
# are held to as well: a number is handed to the game as KLONDIKE_DEAL as
# given (the game's parser reads its value), and anything else ends the
# command with status 2 and one line, before it starts anything.
#
#   bash tests/desktop/runCommandDealTest.sh SOURCE_DIR
set -uo pipefail

root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Stands in for the game: tells what it was handed, and that it ran.
cat >"$work/game" <<'EOF'
#!/bin/sh
printf 'KLONDIKE_DEAL=%s' "${KLONDIKE_DEAL-(unset)}"
EOF
chmod +x "$work/game"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Runs the command with ARGS (the game last), a display named so that it
# goes on past its display check.
run() {
    DISPLAY=:0 SDL_AUDIODRIVER=dummy bash "$root/desktop/runDesktop.sh" "$@" >"$work/out" 2>"$work/err"
}

# expect TEXT VALUE ARGS...: VALUE is "refused" or the number TEXT deals.
expect() {
    local text="$1" value="$2" status
    shift 2
    run "$@"
    status=$?
    local what="$* (\"$text\")"
    if [ "$value" = refused ]; then
        [ "$status" = 2 ] || fail "$what: exit status $status, not 2"
        [ ! -s "$work/out" ] || fail "$what: the game was started: $(cat "$work/out")"
        local said
        said="$(cat "$work/err")"
        [ "$said" = "klondike: --deal needs a deal number (a whole number from 0 to 4294967295), not '$text'" ] ||
            fail "$what: said '$said'"
    else
        [ "$status" = 0 ] || fail "$what: exit status $status, not 0: $(cat "$work/err")"
        [ "$(cat "$work/out")" = "KLONDIKE_DEAL=$text" ] || fail "$what: the game was handed $(cat "$work/out")"
        ! grep -q "deal" "$work/err" || fail "$what: said $(cat "$work/err")"
    fi
}

cases=0
while IFS= read -r line; do
    case "$line" in '#'* | '') continue ;; esac
    value="${line%%|*}"
    value="${value//[[:space:]]/}"
    rest="${line#*|}"
    if [ "$rest" = "$line" ] || [ "${rest%|}" = "$rest" ]; then
        fail "a line of the table is not 'value |text|': $line"
        continue
    fi
    text="${rest%|}"
    expect "$text" "$value" --deal "$text" "$work/game"
    expect "$text" "$value" "--deal=$text" "$work/game"
    # after the game too, among its arguments
    expect "$text" "$value" "$work/game" --deal "$text"
    cases=$((cases + 1))
done <"$root/tests/data/dealNumbers.txt"
[ "$cases" -gt 0 ] || fail "no case read from tests/data/dealNumbers.txt"

# --deal with nothing after it, or before the game: said so, the game not
# taken for a deal
for args in "$work/game --deal" "--deal $work/game" "$work/game --deal --new"; do
    # shellcheck disable=SC2086
    run $args
    status=$?
    [ "$status" = 2 ] || fail "$args: exit status $status, not 2"
    [ ! -s "$work/out" ] || fail "$args: the game was started"
    [ "$(cat "$work/err")" = "klondike: --deal needs a deal number (a whole number from 0 to 4294967295) after it" ] ||
        fail "$args: said '$(cat "$work/err")'"
done

echo "$cases deal numbers, each in three places on the command line; $failures failed"
[ "$failures" = 0 ]
