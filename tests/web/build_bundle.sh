#!/usr/bin/env bash
# build_bundle.sh: builds the browser bundle for the browser tests.
#   build_bundle.sh SOURCE_DIR BUNDLE_DIR     exit 0 built, 1 failed, 77 skipped (no emscripten)
set -uo pipefail
source_dir="$1"
bundle_dir="$2"
for tool in emcmake em++ cmake node; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
timeout 540 "$source_dir/tools/build_web.sh" "$bundle_dir" || { echo "FAIL: the browser bundle does not build"; exit 1; }
for file in index.html yubisaki.js yubisaki.wasm yubisaki_wasm.js service_worker.js yubisaki_load.js yubisaki_language.js yubisaki_storage.js yubisaki_page.js yubisaki.css manifest.webmanifest manifest.en.webmanifest yubisaki.svg yubisaki.png; do
    [ -f "$bundle_dir/$file" ] || { echo "FAIL: the bundle has no $file"; exit 1; }
done
