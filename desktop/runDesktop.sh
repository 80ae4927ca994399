#!/usr/bin/env bash
# Starts the game on a desktop: a window at a whole-number scale with square,
# unblurred pixels, the keyboard and any game controller as its buttons.
#
# Usage: desktop/runDesktop.sh [--fullscreen] [--deal N | --new] [--stats] GAME [ARGS...]
#        desktop/runDesktop.sh --check-display [ARGS...]
# (--fullscreen, --deal N and --new may also come among ARGS, which the game
# ignores; --check-display only says whether there is a display to start on
# and whether a --deal among ARGS is a deal number.)
#
# Which game is dealt first:
#  - --deal N (N a whole number from 0 to 4294967295) deals game N, as does
#    KLONDIKE_DEAL=N; the game in progress of the last run is not given back;
#  - --new deals a new game of a random number, not the one in progress;
#  - otherwise the game in progress of the last run is given back, and where
#    there is none a game of a random number is dealt (KLONDIKE_RANDOM_DEAL,
#    from the system's random source: the game's clock seed hardly differs
#    from one start to the next).
# --stats prints the player's statistics for a script (KLONDIKE_STATS=1 to
# the game, which then opens nothing) instead of starting a game.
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
#    is a whole multiple of 320x240, such as 1280x720 or 2560x1440);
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

fullscreen=0
unset KLONDIKE_FULLSCREEN
stats=0
unset KLONDIKE_STATS
deal=""
new=0
args=()
checkOnly=0
if [ "${1-}" = "--check-display" ]; then
    checkOnly=1
    shift
fi
while [ "$#" -gt 0 ]; do
    case "$1" in
    --fullscreen)
        fullscreen=1
        export KLONDIKE_FULLSCREEN=1
        ;;
    --new) new=1 ;;
    --stats) stats=1 ;;
    --deal | --deal=*)
        if [ "$1" = "--deal" ]; then
            deal="${2-}"
            [ "$#" -gt 1 ] && shift
        else
            deal="${1#--deal=}"
        fi
        if ! isDealNumber "$deal"; then
            echo "klondike: --deal needs a deal number (a whole number from 0 to 4294967295), not '$deal'" >&2
            exit 2
        fi
        ;;
    *) args+=("$1") ;;
    esac
    shift
done
if [ "$checkOnly" = 1 ]; then
    checkDisplay
    exit
fi
set -- "${args[@]}"
if [ "$#" -lt 1 ]; then
    echo "usage: $0 [--fullscreen] GAME [ARGS...]" >&2
    exit 2
fi
game="$1"
shift

# --stats: the game prints the statistics and opens nothing (no display needed)
if [ "$stats" = 1 ]; then
    KLONDIKE_STATS=1 exec "$game" "$@"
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

exec "$game" "$@"
