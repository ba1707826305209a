#!/usr/bin/env bash
# web_zip.sh: the browser bundle's zip of a release holds the page at its top and the notices of what
# is built into it.
#   web_zip.sh DIST_DIR        exit 0 passed, 1 failed, 77 skipped
set -uo pipefail
dist="$1"
fail() { echo "FAIL: $*"; exit 1; }
command -v unzip >/dev/null 2>&1 || { echo "SKIP: unzip is not installed"; exit 77; }
zip=("$dist"/yubisaki-*-web.zip)
[ -f "${zip[0]}" ] || { echo "SKIP: no web zip in $dist (no emscripten)"; exit 77; }
version="${zip[0]##*/yubisaki-}"
version="${version%-web.zip}"
listing="$(unzip -Z1 "${zip[0]}")"
for file in index.html yubisaki.js yubisaki.wasm NOTICES.txt; do
    grep -qx "yubisaki-$version-web/$file" <<<"$listing" || fail "the zip has no $file: $listing"
done
notices="$(unzip -p "${zip[0]}" "yubisaki-$version-web/NOTICES.txt")"
for part in "Licence: MIT" nlohmann-json Emscripten musl LLVM; do
    grep -qF "$part" <<<"$notices" || fail "the notices do not name $part"
done
grep -qF CLI11 <<<"$notices" && fail "the notices name CLI11, which the page does not hold"
echo "ok: the web zip holds the page and its notices"
echo PASS
