#!/usr/bin/env bash
# Installs what is missing for playing, builds the game into build/
# (build/klondike) and starts it. The arguments are the desktop run
# command's options (desktop/runDesktop.sh, --help lists them: --fullscreen,
# --deal N, --new, the kept --winnable and --speak, ...); an unknown one is
# refused before anything is installed or built.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Without a display there is nothing to play on: say so in one line before
# installing and building anything (a bad option or --deal too, with the
# run command's status, 2; --help and --version need no display).
bash "$root/desktop/runDesktop.sh" --check-display "$@" || exit
# Only what playing needs: the compiler and build tools, SDL, and the
# desktop's runtime (the tests and the browser build install their own).
bash "$root/scripts/setup.sh" build sdl desktop

cmake -S "$root" -B "$root/build" -DKLONDIKE_TESTS=OFF
cmake --build "$root/build" --target klondike -j "$(nproc)"

# On a desktop the game runs through the desktop's run command where there
# is one (window, scaling, keyboard and gamepads).
if [ -f "$root/desktop/runDesktop.sh" ]; then
    exec bash "$root/desktop/runDesktop.sh" "$root/build/klondike" "$@"
fi
exec "$root/build/klondike" "$@"
