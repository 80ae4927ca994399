#!/usr/bin/env bash
# Installs what is missing, builds the game for the browser into build/web
# and serves the page on localhost, printing its address; Ctrl+C stops the
# server. PORT picks the port (default 8000; a busy one falls back to a free
# port), KLONDIKE_WEB_BUILD the build folder.
#
#   bash scripts/web.sh --out DIR   writes the finished page into DIR instead
#                                   (each file also gzipped and brotli'd), for
#                                   any static host, and stops
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out=""
if [ "$#" -gt 0 ]; then
    if [ "$1" = --out ] && [ "$#" -eq 2 ] && [ -n "$2" ]; then
        out="$2"
    else
        echo "usage: bash scripts/web.sh [--out DIR]" >&2
        exit 2
    fi
fi
bash "$root/scripts/setup.sh" build web

dir="${KLONDIKE_WEB_BUILD:-$root/build/web}"
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake"
cmake --build "$dir" -j "$(nproc)"
if [ -n "$out" ]; then
    exec node "$root/tools/page/publish.mjs" "$dir/page" "$out"
fi
exec node "$root/tools/page/serve.mjs" "$dir/page" "${PORT:-8000}"
