#!/usr/bin/env bash
# The console's game itself, klondike.gpe, under the ARM emulator with the
# dummy drivers: it is a static ARM program; it starts and deals (the 24 deck
# lines, then the start banner); and on SIGTERM it ends through the
# hand-over, which the emulator's system call log shows as the execve of the
# launcher (absent here, so the game then simply ends with status 0).
#
# Usage: gpeSmoke.sh GPE EMULATOR      (CTest runs it in the console build)
set -uo pipefail

gpe="$1"
emulator="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

fail() {
    echo "gpe smoke: $*" >&2
    for f in out err; do
        [ -s "$dir/$f" ] && { echo "--- std$f:"; cat "$dir/$f"; } >&2
    done
    exit 1
}

kind="$(file -b "$gpe")"
case "$kind" in
    "ELF 32-bit LSB executable, ARM, EABI5"*"statically linked"*) echo "klondike.gpe: $kind" ;;
    *) fail "klondike.gpe is not a static ARM executable: $kind" ;;
esac

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$emulator" -strace -D "$dir/strace" "$gpe" \
    >"$dir/out" 2>"$dir/err" &
pid=$!

# SDL makes SIGTERM its quit event once it has its handler. The emulator
# catches every signal itself from its start, so the game's own sigaction in
# the log is what tells (a query's new action is NULL).
for _ in $(seq 600); do
    grep -q 'rt_sigaction(SIGTERM,0x' "$dir/strace" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
grep -q 'rt_sigaction(SIGTERM,0x' "$dir/strace" 2>/dev/null || fail "the game never made its SIGTERM handler"
kill -TERM "$pid"
for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "the game did not end within 30 s of SIGTERM"
fi
wait "$pid"
status=$?

expected="$(for i in $(seq 1 24); do printf 'Deck[%02d] Setting...\n' "$i"; done)"
[ "$(grep '^Deck\[' "$dir/out")" = "$expected" ] || fail "the deal did not print the 24 deck lines Deck[01] to Deck[24]"
banner='---------<< START!! >>-----------'
grep -qxF -- "$banner" "$dir/out" || fail "no start banner"
[ "$(grep -nxF -- "$banner" "$dir/out" | cut -d: -f1)" -gt "$(grep -n '^Deck\[24\]' "$dir/out" | cut -d: -f1)" ] ||
    fail "the start banner came before the last deck line"
handover='execve("/usr/gp2x/gp2xmenu",{"/usr/gp2x/gp2xmenu",NULL})'
grep -qF -- "$handover" "$dir/strace" || fail "no hand-over to /usr/gp2x/gp2xmenu in the emulator's system call log"
echo "hand-over: $(grep -F -- "$handover" "$dir/strace" | sed 's/^[0-9]* //')"
if [ ! -e /usr/gp2x/gp2xmenu ] && [ "$status" -ne 0 ]; then
    fail "without a launcher the game should end with status 0, not $status"
fi
echo "gpe smoke: klondike.gpe started, dealt, and ended through the hand-over on SIGTERM"
