#!/usr/bin/env bash
# Installs what is missing, builds the game for the browser into build/web
# and serves the page on localhost, printing its address; Ctrl+C stops the
# server. PORT picks the port (default 8000; a busy one falls back to a free
# port), KLONDIKE_WEB_BUILD the build folder.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh" build web

dir="${KLONDIKE_WEB_BUILD:-$root/build/web}"
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake"
cmake --build "$dir" -j "$(nproc)"
exec node "$root/web/serve.mjs" "$dir/page" "${PORT:-8000}"
