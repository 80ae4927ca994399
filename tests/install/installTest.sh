#!/usr/bin/env bash
# `cmake --install` of a desktop build, as a player's machine gets it:
#  - every file in its place under the prefix, the icons square at their size;
#  - the menu entry, the AppStream metadata and the manual page clean under
#    their validators (desktop-file-validate, appstreamcli, man's warnings);
#  - the installation moved to another folder, the menu entry's command
#    (found on the PATH, as a desktop finds it) deals a game in the
#    "Klondike" window on an X server of the test's own, away from the source
#    and build trees: a window at a whole scale smaller than the screen,
#    which only the installed window library makes of the game's full-screen
#    mode; on SIGTERM it ends with status 0.
#
# Usage: installTest.sh BUILD_DIR
set -uo pipefail

build="$1"
dir="$(mktemp -d)"
xvfb=""
game=""
cleanup() {
    [ -n "$game" ] && kill -KILL "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

fail() {
    echo "install test: $*" >&2
    exit 1
}
for tool in desktop-file-validate appstreamcli man file Xvfb xdotool; do
    command -v "$tool" >/dev/null ||
        fail "$tool is missing: bash scripts/setup.sh package window installs it"
done

cmake --install "$build" --prefix "$dir/first" >"$dir/install.log" 2>&1 ||
    { cat "$dir/install.log" >&2; fail "cmake --install failed"; }
mv "$dir/first" "$dir/moved"
prefix="$dir/moved"

expected="games/klondike-handheld
games/klondike-solve
libexec/klondike-handheld/klondike
libexec/klondike-handheld/klondike-version
libexec/klondike-handheld/libklondikewindow.so
libexec/klondike-handheld/runDesktop.sh
share/applications/klondike-handheld.desktop
share/doc/klondike-handheld/changelog.gz
share/doc/klondike-handheld/copyright
share/icons/hicolor/128x128/apps/klondike-handheld.png
share/icons/hicolor/16x16/apps/klondike-handheld.png
share/icons/hicolor/24x24/apps/klondike-handheld.png
share/icons/hicolor/256x256/apps/klondike-handheld.png
share/icons/hicolor/32x32/apps/klondike-handheld.png
share/icons/hicolor/48x48/apps/klondike-handheld.png
share/icons/hicolor/64x64/apps/klondike-handheld.png
share/man/man6/klondike-handheld.6.gz
share/man/man6/klondike-solve.6.gz
share/metainfo/org.example.klondike_handheld.metainfo.xml"
installed="$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
[ "$installed" = "$expected" ] ||
    fail "installed files differ from the expected ones:$(diff <(echo "$expected") <(echo "$installed"))"
for f in games/klondike-handheld games/klondike-solve libexec/klondike-handheld/klondike libexec/klondike-handheld/runDesktop.sh; do
    [ -x "$prefix/$f" ] || fail "$f is not executable"
done

for size in 16 24 32 48 64 128 256; do
    kind="$(file -b "$prefix/share/icons/hicolor/${size}x$size/apps/klondike-handheld.png")"
    case "$kind" in
        "PNG image data, $size x $size, 8-bit/color RGBA"*) ;;
        *) fail "the ${size}x$size icon is $kind" ;;
    esac
done

desktop="$prefix/share/applications/klondike-handheld.desktop"
desktop-file-validate "$desktop" >"$dir/validate.log" 2>&1 && [ ! -s "$dir/validate.log" ] ||
    { cat "$dir/validate.log" >&2; fail "desktop-file-validate reports on the menu entry"; }
grep -qx 'Categories=Game;CardGame;' "$desktop" || fail "the menu entry is not in Game;CardGame;"
appstreamcli validate --no-net --pedantic "$prefix"/share/metainfo/*.metainfo.xml >"$dir/appstream.log" 2>&1 ||
    { cat "$dir/appstream.log" >&2; fail "appstreamcli validate fails on the metadata"; }
MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/klondike-handheld.6.gz" >"$dir/man.txt" 2>"$dir/man.log"
[ ! -s "$dir/man.log" ] || { cat "$dir/man.log" >&2; fail "the manual page renders with warnings"; }
for word in --fullscreen KLONDIKE_SCALE CONTROLS; do
    grep -q -- "$word" "$dir/man.txt" || fail "the manual page does not mention $word"
done
MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/klondike-solve.6.gz" >"$dir/solve-man.txt" 2>"$dir/man.log"
[ ! -s "$dir/man.log" ] || { cat "$dir/man.log" >&2; fail "the solver's manual page renders with warnings"; }
# the solver installed runs from where it was installed, and moved
"$prefix/games/klondike-solve" --buttons 26 >"$dir/buttons.txt" 2>&1 ||
    { cat "$dir/buttons.txt" >&2; fail "the installed klondike-solve --buttons 26 fails"; }
grep -qvxE 'up|down|left|right|L|R|B|X|Y' "$dir/buttons.txt" &&
    fail "klondike-solve --buttons prints a line that is no button: $(grep -vxE 'up|down|left|right|L|R|B|X|Y' "$dir/buttons.txt" | head -1)"

# The command's manners: its version is the package's, and it says how it is used.
version="$("$prefix/games/klondike-handheld" --version)" || fail "--version ended with status $?"
[ "$version" = "klondike-handheld $(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")" ] ||
    fail "--version printed '$version', not the project's version"
"$prefix/games/klondike-handheld" --help | grep -q '^Usage: klondike-handheld' || fail "--help printed no usage"

# The menu entry's command, as a desktop runs it: from the PATH, elsewhere.
exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
[ "$exec_line" = klondike-handheld ] || fail "the menu entry's Exec is '$exec_line', not klondike-handheld"
exec 3>"$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 >"$dir/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
done
[ -s "$dir/display" ] || fail "Xvfb did not start"
display=":$(head -n 1 "$dir/display")"

(cd / && exec env -u LD_LIBRARY_PATH -u LD_PRELOAD -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER -u XDG_RUNTIME_DIR \
    -u KLONDIKE_SCALE -u KLONDIKE_DEAL XDG_STATE_HOME="$dir/state" DISPLAY="$display" PATH="$prefix/games:/usr/bin:/bin" $exec_line) >"$dir/out" 2>"$dir/err" &
game=$!
# its output is buffered until it ends: the window tells that it is up
for _ in $(seq 300); do
    DISPLAY="$display" xdotool search --class '^klondike-handheld$' >/dev/null 2>&1 && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
done
window="$(DISPLAY="$display" xdotool search --class '^klondike-handheld$' 2>/dev/null | head -n 1)"
[ -n "$window" ] || { cat "$dir/err" >&2; fail "no window of the game (class klondike-handheld): it did not start"; }
# 3x on the 1280x1024 screen, the table and its panel below it (24 rows): a
# window, not the full-screen mode
geometry="$(DISPLAY="$display" xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
[ "$geometry" = 960x792 ] ||
    fail "the window is $geometry, not 960x792 (3x): the installed window library was not loaded"
# the taskbar's ties: the window's class is the menu entry's StartupWMClass,
# and it carries the installed icon (64x64: 2 + 64*64 numbers)
wmclass="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
[ -n "$wmclass" ] || fail "the menu entry has no StartupWMClass"
DISPLAY="$display" xprop -id "$window" WM_CLASS | grep -qxF "WM_CLASS(STRING) = \"$wmclass\", \"$wmclass\"" ||
    fail "the window's class is not the menu entry's $wmclass: $(DISPLAY="$display" xprop -id "$window" WM_CLASS)"
icon="$(DISPLAY="$display" xprop -id "$window" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //' | tr -d ' ')"
[ "${icon%%,*}" = 64 ] && [ "$(tr ',' '\n' <<<"$icon" | wc -l)" = $((2 + 64 * 64)) ] ||
    fail "the window carries no 64x64 icon: ${icon:0:80}"
kill -TERM "$game"
wait "$game"
status=$?
game=""
[ "$status" -eq 0 ] || { cat "$dir/err" >&2; fail "the game ended with status $status on SIGTERM"; }
banner='---------<< START!! >>-----------'
[ "$(grep -c '^Deck\[[0-9][0-9]\] Setting\.\.\.$' "$dir/out")" = 24 ] && grep -qxF -- "$banner" "$dir/out" ||
    { cat "$dir/out" >&2; fail "the installed command did not deal a game (24 deck lines, the start banner)"; }
# what it says on standard error is its own lines only (no program the run
# command starts may fail on the preloaded window library)
if grep -v '^klondike: ' "$dir/err" >&2; then
    fail "the installed command printed other lines than its own on standard error"
fi
echo "install test: installed, moved, validated, and the menu entry's command dealt a game in its window"
