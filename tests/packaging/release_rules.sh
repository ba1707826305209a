#!/usr/bin/env bash
# release_rules.sh: a release refuses a tree with changes that are not committed, and leaves in dist/
# only its own commit's packages, all of them in SHA256SUMS. Quick: the one build it starts (the browser
# bundle) is replaced, in a scratch clone, by one that fails at once.
#   release_rules.sh TREE
set -uo pipefail
tree="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
git clone --quiet "$tree" "$work/src" || fail "no clone"
src="$work/src"
commit() { git -C "$src" -c user.name=test -c user.email=test@example.invalid commit --quiet -am "$1"; }

echo "# a change" >>"$src/README.md"
"$src/release" --only web --build "$work/build" --out "$work/dist" >"$work/out.txt" 2>&1 && fail "a dirty tree was released"
grep -q "not committed" "$work/out.txt" || fail "the refusal does not say why: $(cat "$work/out.txt")"
[ ! -e "$work/dist" ] || fail "a refused release made dist/"
touch "$src/new-file"
git -C "$src" checkout --quiet README.md
"$src/release" --only web --build "$work/build" --out "$work/dist" >"$work/out.txt" 2>&1 && fail "an untracked file was released"
rm "$src/new-file"
echo "ok: changes and untracked files are refused"

# dist/ with packages of an older version and of another commit of this one.
mkdir -p "$work/dist"
version="$(sed -n 's/^project(yubisaki VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")"
touch "$work/dist/yubisaki_0.0.1_amd64.deb" "$work/dist/yubisaki-$version-windows-x64.zip" "$work/dist/notes.txt"
echo 0000000000000000000000000000000000000000 >"$work/dist/COMMIT"
printf '#!/bin/sh\nexit 1\n' >"$src/tools/build_web.sh"
commit "A browser build that fails at once"
"$src/release" --only web --build "$work/build" --out "$work/dist" >"$work/out.txt" 2>&1
[ "$(ls "$work/dist" | tr '\n' ' ')" = "COMMIT SHA256SUMS notes.txt " ] ||
    fail "dist/ holds: $(ls "$work/dist" | tr '\n' ' ')"
[ "$(cat "$work/dist/COMMIT")" = "$(git -C "$src" rev-parse HEAD)" ] || fail "dist/COMMIT is not the commit"
[ ! -s "$work/dist/SHA256SUMS" ] || fail "the sums name files that are gone: $(cat "$work/dist/SHA256SUMS")"
echo "ok: the packages of another commit leave dist/; other files stay"
echo PASS
