#!/usr/bin/env bash
# Installs what is missing, builds the game into build/ (build/klondike) and
# starts it. Any arguments are handed to the game (it ignores them).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

cmake -S "$root" -B "$root/build" -DKLONDIKE_TESTS=OFF
cmake --build "$root/build" --target klondike -j "$(nproc)"

# On a desktop the game runs through the desktop's run command where there
# is one (window, scaling, keyboard and gamepads).
if [ -f "$root/platform/runDesktop.sh" ]; then
    exec bash "$root/platform/runDesktop.sh" "$root/build/klondike" "$@"
fi
exec "$root/build/klondike" "$@"
