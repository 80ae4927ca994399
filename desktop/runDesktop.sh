#!/usr/bin/env bash
# Starts the game on a desktop: a window at a whole-number scale with square,
# unblurred pixels, the keyboard and any game controller as its buttons.
#
# Usage: desktop/runDesktop.sh [OPTION]... GAME [OPTION]...
#        desktop/runDesktop.sh --check-display [OPTION]...
# (the options may come before or after GAME; --check-display only says
# whether the options are the command's own and whether there is a display
# to start on). The options, the keys and the files are in the usage below
# (--help) and in the manual page (packaging/klondike-handheld.6.in). An
# unknown option, a second GAME or a --deal without a deal number ends the
# command with one line and status 2, before it starts anything; --help,
# -h and --version print and end with 0.
#
# Options kept between starts: --winnable/--no-winnable, --speak/--no-speak
# and --auto-finish/--no-auto-finish are written to
# ${XDG_CONFIG_HOME:-~/.config}/klondike/options (an absolute XDG_CONFIG_HOME
# only, as the XDG rules say), read back at every start, and handed to the
# game as KLONDIKE_WINNABLE=1, KLONDIKE_SPEAK=1 and KLONDIKE_AUTO_FINISH=1.
# The file is read as data: only its known lines are taken, never run.
# --stats runs the game with KLONDIKE_STATS=1, which prints the statistics
# and ends without a window.
#
# Which game is dealt first:
#  - --deal N (N a whole number from 0 to 4294967295) deals game N, as does
#    KLONDIKE_DEAL=N; the game in progress of the last run is not given back;
#  - --new deals a new game of a random number, not the one in progress;
#  - otherwise the game in progress of the last run is given back, and where
#    there is none a game of a random number is dealt (KLONDIKE_RANDOM_DEAL,
#    from the system's random source: the game's clock seed hardly differs
#    from one start to the next).
#
# The game asks for a 320x240 full-screen mode; how the desktop shows it is
# chosen here:
#  - the runtime is sdl12-compat (Debian's libsdl1.2-compat), SDL 1.2 on SDL 2,
#    found in its own folder ahead of the classic library;
#  - by default desktopWindow/desktopWindow.cpp (libklondikewindow.so beside GAME)
#    is loaded ahead of SDL and opens the mode as a window, which sdl12-compat
#    scales by SDL12COMPAT_WINDOW_SCALING: the largest whole number that fits
#    the desktop, at least 2 (set KLONDIKE_SCALE=N to choose it: a whole
#    number of at least 1, lowered where the screen is too small for it); the
#    player may resize the window, the table then drawn at the largest whole
#    scale that fits, letterboxed;
#  - --fullscreen keeps the full-screen mode (KLONDIKE_FULLSCREEN=1 tells the
#    same library, which then only titles the window and hides the pointer in
#    a way that keeps it an ordinary pointer): sdl12-compat letterboxes the
#    table over the whole screen (a whole-number scale only where the screen
#    is a whole multiple of 320x240, such as 1280x720 or 2560x1440); F11
#    switches between the two at any time (the same library);
#  - the window's class is klondike-handheld (SDL_VIDEO_X11_WMCLASS), the
#    menu entry's StartupWMClass, and its icon (KLONDIKE_ICON) the one the
#    package installs, so that a taskbar ties the two together;
#  - scaling is nearest-neighbour (SDL12COMPAT_SCALE_METHOD, SDL_RENDER_SCALE_QUALITY);
#  - SDL 2 scales with its software renderer (SDL_RENDER_DRIVER=software,
#    SDL_FRAMEBUFFER_ACCELERATION=0): no OpenGL stack is loaded. With
#    KLONDIKE_ACCELERATED=1 SDL 2 chooses its renderer (OpenGL where there is
#    one); a renderer set in SDL_RENDER_DRIVER is left alone;
#  - game controllers arrive in SDL's game-controller numbering
#    (SDL12COMPAT_USE_GAME_CONTROLLERS=1), which desktop/desktop.cpp reads;
#  - with no sound device at all, SDL's silent dummy audio driver is chosen:
#    the game opens the audio device but never plays a sound, and would end
#    at once without one;
#  - on a Wayland session without X (no DISPLAY), SDL 2 is told to use Wayland.
# Without any display it says so in one line and fails.
set -euo pipefail

# Says so, in one line, when there is no display to start on.
checkDisplay() {
    if [ -z "${DISPLAY-}" ] && [ -z "${WAYLAND_DISPLAY-}" ]; then
        echo "klondike: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): start it from a desktop session" >&2
        return 1
    fi
}
# Whether a text is a deal number: one or more of the digits 0 to 9 and
# nothing else (zeros in front allowed), of a value from 0 to 4294967295.
# The game (session/dealNumber.cpp) and the page (page/webGame.js) take
# the same, held to one table: tests/data/dealNumbers.txt. (The digits are
# listed, not a range, which some locales stretch beyond them.)
isDealNumber() {
    local digits
    [[ -n "$1" && "$1" != *[!0123456789]* ]] || return 1
    digits="${1#"${1%%[!0]*}"}"
    [ "${#digits}" -le 10 ] && ((10#${digits:-0} <= 4294967295))
}

randomNumber() {
    od -An -N4 -tu4 /dev/urandom | tr -d ' \n'
}

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# The game in progress, where the game keeps it (session/savedGameFile.cpp).
savedGamePath() {
    if [[ "${XDG_STATE_HOME-}" == /* ]]; then
        echo "$XDG_STATE_HOME/klondike/saved-game"
    elif [[ "${HOME-}" == /* ]]; then
        echo "$HOME/.local/state/klondike/saved-game"
    else
        echo "(nowhere: neither XDG_STATE_HOME nor HOME is an absolute path)"
    fi
}

# The kept options' file; nothing where there is no absolute folder for it.
optionsPath() {
    if [[ "${XDG_CONFIG_HOME-}" == /* ]]; then
        echo "$XDG_CONFIG_HOME/klondike/options"
    elif [[ "${HOME-}" == /* ]]; then
        echo "$HOME/.config/klondike/options"
    fi
}

usage() {
    local options
    options="$(optionsPath)"
    cat <<EOF
Usage: klondike-handheld [OPTION]...
Klondike solitaire on the table of a handheld console, in a window of the
desktop. The game in progress is given back at every start.

Options:
  --fullscreen     use the whole screen instead of a window
  --deal N         deal game N (a whole number from 0 to 4294967295), not the
                   game in progress (also --deal=N)
  --new            deal a new game of a random number
  --winnable       deal only games that can be won (kept for the next starts)
  --no-winnable    deal any game (kept)
  --speak          say the table and its changes aloud (kept)
  --no-speak       stay silent (kept)
  --auto-finish    once every card is face up, send them all up without F
                   (kept)
  --no-auto-finish leave the finish to F (kept)
  --stats          print the statistics and end
  -h, --help       print this help and end
  --version        print the version and end

Keys:
  arrows, keypad 8 4 6 2   move the cursor (held: it repeats)
  keypad 7 9 1 3, 5        the stick's diagonals, its click
  L                turn up the next deck card
  Y                take the waste card
  B                lift the run under the cursor; drop the carried cards
  X                put the carried cards back
  R                send a card up to a foundation
  A (held)         show the card under the cursor whole
  Tab              deal a new game
  Ctrl+R           deal the same game again
  U, Backspace, Ctrl+Z            undo (with cards carried: put them back)
  Shift+U, Ctrl+Y, Ctrl+Shift+Z   redo
  H                a hint
  F                finish: send every card up
  W                "can it still be won?" on or off
  S                the statistics
  T                read the whole table aloud
  D                say the place under the cursor in full
  + or =, -        volume up, down
  F11              full screen on or off
  Escape           put the carried cards back; else leave full screen;
                   else end the game (kept)
  Return           end the game (kept)
The mouse and a gamepad play too (see the manual page, klondike-handheld(6)).

Files:
  $(savedGamePath)
                   the game in progress, kept at every end and given back
  ${options:-(none: neither XDG_CONFIG_HOME nor HOME is an absolute path)}
                   the kept options (--winnable, --speak, --auto-finish)

Exit status: 0 when the game ends (or after --help, --version, --stats);
1 without a display or when SDL cannot start; 2 for an option, deal number
or KLONDIKE_SCALE refused.
EOF
}

# The project's version: the file the build writes beside the game (and
# the package installs there), or where the command is run from its
# source tree, the project's own line.
printVersion() {
    local file version=""
    for file in ${1:+"$(dirname "$1")/klondike-version"} "$here/klondike-version"; do
        if [ -f "$file" ]; then
            IFS= read -r version <"$file" || true
            break
        fi
    done
    if [ -z "$version" ] && [ -f "$here/../CMakeLists.txt" ]; then
        version="$(sed -n 's/^project(klondike VERSION \([0-9.]*\).*/\1/p' "$here/../CMakeLists.txt")"
    fi
    echo "klondike-handheld ${version:-(version unknown)}"
}

# A refusal of the command line: one line, status 2.
refuse() {
    echo "klondike: $1 (klondike-handheld --help lists the options)" >&2
    exit 2
}

# The kept options: only lines "winnable=on|off", "speak=on|off" and
# "auto-finish=on|off" (spaces around allowed) are taken; anything else is
# passed over. A file that is not a plain file (a pipe would block) is not
# read, nor past 100 lines.
winnable=0
speak=0
autoFinish=0
readOptions() {
    local file="$1" line count=0 value
    [ -n "$file" ] && [ -f "$file" ] && [ -r "$file" ] || return 0
    while [ "$count" -lt 100 ] && IFS= read -r line; do
        count=$((count + 1))
        line="${line%$'\r'}"
        if [[ "$line" =~ ^[[:space:]]*(winnable|speak|auto-finish)[[:space:]]*=[[:space:]]*(on|off)[[:space:]]*$ ]]; then
            value=0
            [ "${BASH_REMATCH[2]}" = on ] && value=1
            case "${BASH_REMATCH[1]}" in
            winnable) winnable=$value ;;
            speak) speak=$value ;;
            auto-finish) autoFinish=$value ;;
            esac
        fi
    done <"$file"
}
onOff() {
    if [ "$1" = 1 ]; then echo on; else echo off; fi
}
# Written whole or not at all (a new file moved over the old one).
keepOptions() {
    local file="$1"
    if [ -z "$file" ]; then
        echo "klondike: the options cannot be kept (neither XDG_CONFIG_HOME nor HOME is an absolute path): they hold for this game only" >&2
        return 0
    fi
    local dir="${file%/*}" temporary="$file.new.$$"
    if ! { mkdir -p -- "$dir" &&
        printf '# klondike-handheld: the options kept between starts (on or off)\nwinnable=%s\nspeak=%s\nauto-finish=%s\n' \
            "$(onOff "$winnable")" "$(onOff "$speak")" "$(onOff "$autoFinish")" >"$temporary" &&
        mv -f -- "$temporary" "$file"; } 2>/dev/null; then
        rm -f -- "$temporary" 2>/dev/null
        echo "klondike: the options cannot be kept in $file: they hold for this game only" >&2
    fi
}

fullscreen=0
unset KLONDIKE_FULLSCREEN
deal=""
new=0
game=""
checkOnly=0
help=0
version=0
stats=0
keptWinnable=""
keptSpeak=""
keptAutoFinish=""
if [ "${1-}" = "--check-display" ]; then
    checkOnly=1
    shift
fi
dealNeeded="--deal needs a deal number (a whole number from 0 to 4294967295)"
while [ "$#" -gt 0 ]; do
    case "$1" in
    --fullscreen)
        fullscreen=1
        export KLONDIKE_FULLSCREEN=1
        ;;
    --new) new=1 ;;
    --deal)
        # the next argument, unless there is none, or it is an option or
        # the game itself (a file)
        if [ "$#" -lt 2 ] || [[ "$2" == --?* || "$2" == -h ]] || { ! isDealNumber "$2" && [ -e "$2" ]; }; then
            echo "klondike: $dealNeeded after it" >&2
            exit 2
        fi
        deal="$2"
        shift
        isDealNumber "$deal" || { echo "klondike: $dealNeeded, not '$deal'" >&2; exit 2; }
        ;;
    --deal=*)
        deal="${1#--deal=}"
        isDealNumber "$deal" || { echo "klondike: $dealNeeded, not '$deal'" >&2; exit 2; }
        ;;
    --winnable) keptWinnable=1 ;;
    --no-winnable) keptWinnable=0 ;;
    --speak) keptSpeak=1 ;;
    --no-speak) keptSpeak=0 ;;
    --auto-finish) keptAutoFinish=1 ;;
    --no-auto-finish) keptAutoFinish=0 ;;
    --stats) stats=1 ;;
    -h | --help) help=1 ;;
    --version) version=1 ;;
    -?*) refuse "unknown option '$1'" ;;
    *)
        if [ -n "$game" ] || [ "$checkOnly" = 1 ]; then
            refuse "unexpected argument '$1'"
        fi
        game="$1"
        ;;
    esac
    shift
done
if [ "$checkOnly" = 1 ]; then
    # what needs no display is done by the run that follows
    [ "$help" = 1 ] || [ "$version" = 1 ] || [ "$stats" = 1 ] || checkDisplay
    exit
fi
if [ "$help" = 1 ]; then
    usage
    exit 0
fi
if [ "$version" = 1 ]; then
    printVersion "$game"
    exit 0
fi
if [ -z "$game" ]; then
    echo "usage: $0 [OPTION]... GAME (--help lists the options)" >&2
    exit 2
fi

optionsFile="$(optionsPath)"
readOptions "$optionsFile"
[ -z "$keptWinnable" ] || winnable="$keptWinnable"
[ -z "$keptSpeak" ] || speak="$keptSpeak"
[ -z "$keptAutoFinish" ] || autoFinish="$keptAutoFinish"
if [ -n "$keptWinnable$keptSpeak$keptAutoFinish" ]; then
    keepOptions "$optionsFile"
fi
unset KLONDIKE_WINNABLE KLONDIKE_SPEAK KLONDIKE_AUTO_FINISH KLONDIKE_STATS
if [ "$winnable" = 1 ]; then export KLONDIKE_WINNABLE=1; fi
if [ "$speak" = 1 ]; then export KLONDIKE_SPEAK=1; fi
if [ "$autoFinish" = 1 ]; then export KLONDIKE_AUTO_FINISH=1; fi
if [ "$stats" = 1 ]; then
    # printed on standard output, no window opened: no display needed
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KLONDIKE_STATS=1 exec "$game"
fi

# KLONDIKE_SCALE, when set, is a whole number of at least 1 (leading zeros
# allowed); desktopWindow/desktopWindow.cpp lowers it where the screen is smaller.
if [ -n "${KLONDIKE_SCALE-}" ] && ! [[ "$KLONDIKE_SCALE" =~ ^[0-9]*[1-9][0-9]*$ ]]; then
    echo "klondike: KLONDIKE_SCALE=$KLONDIKE_SCALE is not a whole number of at least 1 (such as 2 or 3): the game does not start" >&2
    exit 2
fi

checkDisplay || exit 1
if [ -z "${DISPLAY-}" ]; then
    export SDL_VIDEODRIVER="${SDL_VIDEODRIVER-wayland}"
fi

if [ -n "$deal" ]; then
    export KLONDIKE_DEAL="$deal"
elif [ "$new" = 1 ]; then
    export KLONDIKE_DEAL="$(randomNumber)"
fi
if [ -n "${KLONDIKE_DEAL-}" ]; then
    unset KLONDIKE_RANDOM_DEAL
elif [ -z "${KLONDIKE_RANDOM_DEAL-}" ]; then
    export KLONDIKE_RANDOM_DEAL="$(randomNumber)"
fi

multiarch="$(gcc -print-multiarch 2>/dev/null || true)"
compat=""
for dir in "/usr/lib/$multiarch/sdl12-compat" /usr/lib/*/sdl12-compat; do
    if [ -e "$dir/libSDL-1.2.so.0" ]; then
        compat="$dir"
        break
    fi
done
if [ -n "$compat" ]; then
    export LD_LIBRARY_PATH="$compat${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
    export SDL12COMPAT_SCALE_METHOD=nearest
    export SDL_RENDER_SCALE_QUALITY=nearest
    export SDL12COMPAT_USE_GAME_CONTROLLERS="${SDL12COMPAT_USE_GAME_CONTROLLERS-1}"
    # SDL 2's software renderer scales the table and X11's shared memory
    # shows it: the OpenGL stack (Mesa, about 90 MiB more at the peak) is
    # never loaded. KLONDIKE_ACCELERATED=1 lets SDL 2 choose.
    if [ "${KLONDIKE_ACCELERATED:-0}" = 0 ]; then
        export SDL_RENDER_DRIVER="${SDL_RENDER_DRIVER-software}"
        export SDL_FRAMEBUFFER_ACCELERATION="${SDL_FRAMEBUFFER_ACCELERATION-0}"
    fi
    # the window's class, the menu entry's StartupWMClass (SDL 2's X11
    # driver names the window by it; on Wayland its app id, the same name)
    export SDL_VIDEO_X11_WMCLASS="${SDL_VIDEO_X11_WMCLASS-klondike-handheld}"
    export SDL_VIDEO_WAYLAND_WMCLASS="${SDL_VIDEO_WAYLAND_WMCLASS-klondike-handheld}"
    # the icon the package installs (beside the command: ../../share; in the
    # source tree: packaging/icons), set on the window by the window library
    for icon in "$here/../../share/icons/hicolor/64x64/apps/klondike-handheld.png" \
        "$here/../packaging/icons/klondike-handheld-64.png"; do
        if [ -f "$icon" ]; then
            export KLONDIKE_ICON="${KLONDIKE_ICON-$icon}"
            break
        fi
    done
    window="$(dirname "$game")/libklondikewindow.so"
    if [ -e "$window" ]; then
        # A game built with AddressSanitizer needs its runtime loaded first.
        # (awk reads ldd's list to its end: leaving early could kill ldd by
        # a broken pipe, which pipefail would make this script's silent end.)
        asan="$(ldd "$game" 2>/dev/null | awk '/libasan/ && !found { print $3; found = 1 }')"
        export LD_PRELOAD="${asan:+$asan:}$window${LD_PRELOAD:+:$LD_PRELOAD}"
    fi
else
    echo "klondike: sdl12-compat (libsdl1.2-compat) is not installed: the table is shown unscaled" >&2
fi

# A sound device is a sound server's socket or an ALSA playback device.
# (No program is run from here on: the window library is preloaded already.)
hasSound() {
    local runtime="${XDG_RUNTIME_DIR-/run/user/$UID}"
    [ -n "${PULSE_SERVER-}" ] && return 0
    [ -S "$runtime/pulse/native" ] && return 0
    [ -S "$runtime/pipewire-0" ] && return 0
    compgen -G "/dev/snd/pcmC*D*p" >/dev/null && return 0
    return 1
}
if [ -z "${SDL_AUDIODRIVER-}" ] && ! hasSound; then
    echo "klondike: no sound device: using SDL's silent audio driver (the game plays no sound)" >&2
    export SDL_AUDIODRIVER=dummy
fi

exec "$game"
