#!/usr/bin/env bash
# check_waiting.sh: builds the engine with its function names and checks its list of functions that may wait.
#   check_waiting.sh BUNDLE_DIR     exit 0 sound, 1 a function left out, 77 skipped (no bundle or no wasm-dis)
set -uo pipefail
bundle_dir="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
[ -f "$bundle_dir/build.ninja" ] || [ -f "$bundle_dir/Makefile" ] || { echo "SKIP: no browser build in $bundle_dir"; exit 77; }
command -v wasm-dis >/dev/null 2>&1 || { echo "SKIP: wasm-dis (binaryen) is not installed"; exit 77; }
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cmake --build "$bundle_dir" --target yubisaki_web_names >"$bundle_dir/names.log" 2>&1 ||
    { tail -20 "$bundle_dir/names.log"; echo "FAIL: the engine with names does not build"; exit 1; }
text="$(mktemp)"
trap 'rm -f "$text"' EXIT
wasm-dis "$bundle_dir/names/yubisaki.wasm" -o "$text" || { echo "FAIL: wasm-dis"; exit 1; }
python3 "$here/check_waiting.py" "$text" "$bundle_dir/names/yubisaki.js"
