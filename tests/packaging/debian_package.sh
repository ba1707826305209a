#!/usr/bin/env bash
# debian_package.sh: the Debian package of a release, checked as Debian checks it and then played from a
# scratch root: lintian, the desktop entry and metainfo validators, the manual page, the icons, and a game
# whose records land in the player's data folder.
#   debian_package.sh DIST_DIR        exit 0 passed, 1 failed, 77 skipped
set -uo pipefail
dist="$1"
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for tool in lintian desktop-file-validate appstreamcli dpkg-deb man python3; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
deb=("$dist"/yubisaki_*_amd64.deb)
[ -f "${deb[0]}" ] || fail "no Debian package in $dist"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Lintian: no error and no warning (informational tags are shown, not fatal).
lintian --info --fail-on error,warning "${deb[0]}" >"$work/lintian.txt" 2>&1
status=$?
grep -v '^running with root privileges' "$work/lintian.txt"
[ $status -eq 0 ] || fail "lintian reports errors or warnings"
echo "ok: lintian"

root="$work/root"
dpkg-deb -x "${deb[0]}" "$root" || fail "the package does not unpack"
desktop-file-validate "$root/usr/share/applications/yubisaki.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.txt" 2>&1 ||
    { cat "$work/appstream.txt"; fail "the metainfo is not valid"; }
echo "ok: desktop entry and metainfo"

# The manual page, with every warning man and groff have.
MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man6/yubisaki.6.gz" >"$work/man.txt" 2>"$work/man.err"
[ -s "$work/man.err" ] && { cat "$work/man.err"; fail "the manual page renders with warnings"; }
for section in OPTIONS KEYS FILES "HEADLESS PROTOCOL"; do
    grep -q "^$section" "$work/man.txt" || fail "the manual page has no $section"
done
echo "ok: manual page"

# Each PNG icon is as large as the folder it is in says.
for size in 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/yubisaki.png"
    [ -f "$icon" ] || fail "no $size px icon"
    read -r width height < <(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$icon")
    [ "$width $height" = "$size $size" ] || fail "the $size px icon is $width x $height"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/yubisaki.svg" ] || fail "no scalable icon"
echo "ok: icons"

# Played from the scratch root, as an installed copy: game 8, three hits, quit with save.
program="$root/usr/games/yubisaki"
version="${deb[0]##*/yubisaki_}"
"$program" --version | grep -qx "yubisaki ${version%%_*}" || fail "the program does not start or has another version"
{ printf 'key C\n%.0s' 1 2 3 4 5 6 7 8; printf 'key X\nwait 3100\nkey X\nkey X\nkey X\nwait 80000\n'
  printf 'key Z\n%.0s' 1 2 3 4 5 6 7 8; printf 'key X\nyes\n'; } |
    XDG_DATA_HOME="$work/data" "$program" --ui headless >"$work/out.jsonl" 2>"$work/err.txt" || fail "the headless run failed"
records="$work/data/yubisaki/ゆびさき帳 .Txt"
[ -f "$records" ] || fail "no records in the data folder; the run said: $(cat "$work/err.txt")"
[ "$(sed -n 8p "$records" | tr -d '\r')" = 3 ] || fail "game 8's record is not 3"
[ -z "$(find "$root/usr/games" -name '*.Txt')" ] || fail "records were written beside the installed program"
grep -qF "$records" "$work/err.txt" || fail "the first start did not say where the records are"
tail -n1 "$work/out.jsonl" | grep -q '"ev":"exit"' || fail "the run did not end with exit"
echo "ok: played headless; records in the data folder"

# The desktop module is found where the package puts it: the program starts
# its desktop front end (offscreen) and is still running after two seconds.
if QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/data" timeout 2 "$program" --ui desktop 2>"$work/desktop.err"; then
    fail "the desktop front end ended at once: $(cat "$work/desktop.err")"
fi
grep -q "読み込めませんでした" "$work/desktop.err" && fail "the desktop module was not found: $(cat "$work/desktop.err")"
echo "ok: desktop module loads from /usr/lib/games/yubisaki"
echo PASS
