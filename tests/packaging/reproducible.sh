#!/usr/bin/env bash
# reproducible.sh: two releases of one commit, built from clones in different folders, hold the same bytes:
# every package, the installer and the source package among them.
#   reproducible.sh DIST_A DIST_B
set -uo pipefail
a="$1" b="$2"
fail() { echo "FAIL: $*"; exit 1; }
compared=0
for package in "$a"/yubisaki[_-]*; do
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
[ "$(ls "$a" | grep -c '^yubisaki[_-]')" = "$(ls "$b" | grep -c '^yubisaki[_-]')" ] || fail "one release has more packages"
cmp -s "$a/SHA256SUMS" "$b/SHA256SUMS" || fail "the sums differ"
echo PASS
