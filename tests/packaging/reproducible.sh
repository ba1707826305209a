#!/usr/bin/env bash
# reproducible.sh: two releases of one commit, built in different folders, hold the same bytes.
#   reproducible.sh DIST_A DIST_B
set -uo pipefail
a="$1" b="$2"
fail() { echo "FAIL: $*"; exit 1; }
compared=0
for package in "$a"/*.deb "$a"/*.zip; do
    [ -f "$package" ] || continue
    name="${package##*/}"
    [ -f "$b/$name" ] || fail "$name is in one release only"
    if ! cmp -s "$package" "$b/$name"; then
        command -v diffoscope >/dev/null 2>&1 && diffoscope "$package" "$b/$name" | head -60
        fail "$name differs between the two builds"
    fi
    echo "ok: $name is the same ($(stat -c %s "$package") bytes, sha256 $(sha256sum <"$package" | cut -c1-16)...)"
    compared=$((compared + 1))
done
[ "$compared" -gt 0 ] || fail "no package to compare"
echo PASS
