#!/usr/bin/env bash
# build_web.sh: builds the browser bundle (page, script, wasm, icon, manifest) with emscripten.
#   tools/build_web.sh [BUILD_DIR]     default: build/web; the bundle lands at its top
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$top/build/web}"
# Debian's emscripten finds its JavaScript parser (node-acorn) only through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
# Configured again when the last configure did not finish (no build files).
if [ ! -f "$build_dir/build.ninja" ] && [ ! -f "$build_dir/Makefile" ]; then
    emcmake cmake -S "$top" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DYUBISAKI_WARNINGS_AS_ERRORS=ON >"$build_dir.configure.log" 2>&1 ||
        { cat "$build_dir.configure.log" >&2; echo "build_web.sh: the browser build does not configure" >&2; exit 1; }
fi
cmake --build "$build_dir" -j "$(nproc)"
