#!/usr/bin/env bash
# Installs what is missing, builds the game into build/ and starts it.
# Any arguments are handed to the game (it ignores them).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

cmake -S "$root" -B "$root/build" -DKLONDIKE_TESTS=OFF
cmake --build "$root/build" --target klondike -j "$(nproc)"
exec "$root/build/klondike" "$@"
