#!/usr/bin/env bash
# Proves the Debian package on a fresh machine: a fresh, minimal Debian 12
# (the shared fresh-check tool: debootstrap --variant=minbase, nothing else
# installed) gets the package the way a player installs it, and there
#  - `apt-get install ./PACKAGE.deb` installs nothing but the package and
#    what it declares (its dependencies and what they depend on or
#    recommend, as apt installs them);
#  - the menu entry's Exec line is the installed command, and a player's
#    login shell finds it on its PATH (/usr/games);
#  - that command, run by a player under an Xvfb, opens the "Klondike"
#    window (960x720, 3x, on the 1280x1024 screen: the window library's),
#    deals a game (24 deck lines and the start banner) and ends with status 0
#    on SIGTERM;
#  - `apt-get purge` leaves no file or folder of the package behind.
#
# Usage (as root): bash scripts/fresh-package-check.sh [PACKAGE.deb]
#   without a package, scripts/package.sh builds one first. FRESH_CHECK names
#   the fresh-check tool (default: ../shared/tools/fresh-check.sh beside the
#   project). Takes several minutes; prints "fresh package check: passed".
# (Inside the fresh machine it runs itself again as: --inside PACKAGE.deb.)
set -euo pipefail

if [ "${1-}" != --inside ]; then
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    fresh="${FRESH_CHECK:-$root/../shared/tools/fresh-check.sh}"
    [ -f "$fresh" ] || { echo "fresh package check: no fresh-check tool at $fresh (set FRESH_CHECK)" >&2; exit 2; }
    deb="${1:-$(bash "$root/scripts/package.sh")}"
    [ -f "$deb" ] || { echo "fresh package check: no package $deb" >&2; exit 2; }
    # the fresh machine gets a clone of a repository that holds only the
    # package and this script, so that nothing else of the project is there
    stage="$(mktemp -d)"
    trap 'rm -rf "$stage"' EXIT
    cp "$deb" "$stage/"
    cp "${BASH_SOURCE[0]}" "$stage/check.sh"
    git -C "$stage" init -q
    git -C "$stage" add .
    git -C "$stage" -c user.name=check -c user.email=check@localhost commit -qm "the package to check"
    bash "$fresh" "bash check.sh --inside $(basename "$deb")" "$stage"
    exit
fi

deb="$2"
export DEBIAN_FRONTEND=noninteractive
fail() {
    echo "fresh package check: FAILED: $*"
    exit 1
}
step() { echo "=== $*"; }

step "apt-get install ./$deb"
apt-get update -q >/dev/null
dpkg-query -W -f '${Package}\n' | sort >/tmp/before
apt-get install -y -q "./$deb" >/tmp/install.log 2>&1 || { cat /tmp/install.log; fail "the package does not install"; }
grep -E '^(The following NEW|Need to get|After this operation)' -A0 /tmp/install.log || true
dpkg-query -W -f '${Package}\n' | sort >/tmp/after
comm -13 /tmp/before /tmp/after >/tmp/new
# what the package declares, followed down: every package apt may reach
apt-cache depends --recurse --no-suggests --no-conflicts --no-breaks --no-replaces --no-enhances \
    klondike-handheld | grep -v '^ ' | tr -d '<>' | sort -u >/tmp/declared
extra="$(comm -23 /tmp/new /tmp/declared | tr '\n' ' ')"
[ -z "$extra" ] || fail "installed beyond what the package declares: $extra"
echo "installed $(wc -l </tmp/new) packages, each the package or declared by it:"
tr '\n' ' ' </tmp/new
echo

step "the menu entry and the command"
desktop=/usr/share/applications/klondike-handheld.desktop
exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
[ "$exec_line" = klondike-handheld ] || fail "the menu entry's Exec is '$exec_line'"
useradd -m player
found="$(su -l player -c "command -v $exec_line")" || fail "a player's login shell does not find $exec_line"
[ "$found" = /usr/games/klondike-handheld ] || fail "a player's $exec_line is $found"
echo "Exec=$exec_line, which a player's shell finds at $found"

step "a game under Xvfb"
apt-get install -y -q xvfb xdotool >/tmp/xvfb.log 2>&1 || { cat /tmp/xvfb.log; fail "cannot install Xvfb"; }
Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp >/tmp/xvfb.out 2>&1 &
xvfb=$!
sleep 1
su -l player -c "cd ~ && DISPLAY=:7 $exec_line >game.out 2>game.err & echo \$! >game.pid; wait \$!; echo \$? >game.status" &
player=$!
for _ in $(seq 300); do
    DISPLAY=:7 xdotool search --class '^klondike$' >/dev/null 2>&1 && break
    sleep 0.1
done
DISPLAY=:7 xdotool search --class '^klondike$' >/dev/null 2>&1 ||
    { cat ~player/game.err; fail "no window of the game (class klondike)"; }
game="$(cat ~player/game.pid)"
geometry="$(DISPLAY=:7 xdotool search --class '^klondike$' getwindowgeometry | sed -n 's/.*Geometry: //p' | head -n 1)"
[ "$geometry" = 960x720 ] || fail "the window is $geometry, not 960x720"
echo "the window is open (process $game): $geometry"
kill -TERM "$game"
for _ in $(seq 100); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game" 2>/dev/null && fail "the game did not end on SIGTERM"
wait "$player" || true
[ "$(cat ~player/game.status)" = 0 ] || fail "the game ended with status $(cat ~player/game.status) on SIGTERM"
banner='---------<< START!! >>-----------'
[ "$(grep -c '^Deck\[[0-9][0-9]\] Setting\.\.\.$' ~player/game.out)" = 24 ] && grep -qxF -- "$banner" ~player/game.out ||
    { cat ~player/game.out ~player/game.err; fail "the game did not deal"; }
echo "dealt: 24 deck lines and the start banner; standard error:"
cat ~player/game.err
grep -v '^klondike: ' ~player/game.err && fail "other lines than the game's own on standard error"
kill "$xvfb" 2>/dev/null || true

step "apt-get purge klondike-handheld"
dpkg -L klondike-handheld >/tmp/files
apt-get purge -y -q klondike-handheld >/tmp/purge.log 2>&1 || { cat /tmp/purge.log; fail "purge failed"; }
left=""
while read -r path; do
    if [ -e "$path" ] && ! dpkg -S "$path" >/dev/null 2>&1; then
        left="$left $path"
    fi
done </tmp/files
[ -z "$left" ] || fail "left behind by the purge:$left"
echo "none of the package's $(wc -l </tmp/files) files and folders is left but folders other packages own"
echo "fresh package check: passed"
