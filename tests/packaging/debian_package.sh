#!/usr/bin/env bash
# debian_package.sh: the Debian packages of a release, checked as Debian checks them and then played from
# a scratch root: lintian on the source and binary packages, what each depends on, the desktop entry and
# metainfo validators, the manual page, the icons, and a game whose records land in the player's data
# folder.
#   debian_package.sh DIST_DIR        exit 0 passed, 1 failed, 77 skipped
set -uo pipefail
dist="$1"
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for tool in lintian desktop-file-validate appstreamcli dpkg-deb man python3; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
program_deb=("$dist"/yubisaki_*+deb*_amd64.deb)
desktop_deb=("$dist"/yubisaki-desktop_*+deb*_amd64.deb)
dsc=("$dist"/yubisaki_*.dsc)
[ -f "${program_deb[0]}" ] && [ -f "${desktop_deb[0]}" ] && [ -f "${dsc[0]}" ] ||
    fail "no source package, yubisaki and yubisaki-desktop in $dist: $(ls "$dist")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Lintian, pedantic, on the source and every binary package: no tag at all (the overrides in debian/ say
# why each is there).
lintian --pedantic --info --fail-on error,warning,info,pedantic "${dsc[0]}" "$dist"/*+deb*_amd64.deb \
    >"$work/lintian.txt" 2>&1
status=$?
grep -v '^running with root privileges' "$work/lintian.txt"
[ $status -eq 0 ] || fail "lintian has tags"
echo "ok: lintian"

# The program's package needs no part of Qt; the desktop package brings Qt and a Japanese font.
depends="$(dpkg-deb -f "${program_deb[0]}" Depends)"
[[ "$depends" == *libqt* ]] && fail "yubisaki depends on Qt: $depends"
[[ "$(dpkg-deb -f "${program_deb[0]}" Recommends)" == yubisaki-desktop ]] || fail "yubisaki does not recommend yubisaki-desktop"
desktop_depends="$(dpkg-deb -f "${desktop_deb[0]}" Depends)"
[[ "$desktop_depends" == *libqt6widgets6* ]] || fail "yubisaki-desktop does not depend on Qt: $desktop_depends"
[[ "$desktop_depends" == *"fonts-ipafont-gothic | "*"fonts-noto-cjk"*"fonts-vlgothic"*"fonts-takao-gothic"* ]] ||
    fail "yubisaki-desktop does not depend on one of the Japanese fonts: $desktop_depends"
[[ "$(dpkg-deb -f "${desktop_deb[0]}" Suggests)" == qt6-wayland ]] || fail "yubisaki-desktop does not suggest qt6-wayland"
echo "ok: yubisaki needs no Qt; yubisaki-desktop brings Qt and a Japanese font"

root="$work/root"
dpkg-deb -x "${program_deb[0]}" "$root" || fail "yubisaki does not unpack"
program="$root/usr/games/yubisaki"
version="${program_deb[0]##*/yubisaki_}"
"$program" --version | grep -qx "yubisaki ${version%%+*}" || fail "the program does not start or has another version"
# Without the desktop package the desktop front end is refused, in Japanese, and auto picks no desktop.
QT_QPA_PLATFORM=offscreen DISPLAY=:99 XDG_DATA_HOME="$work/data" "$program" --ui desktop </dev/null \
    >/dev/null 2>"$work/no-desktop.err" && fail "the desktop front end started without its module"
grep -q "パッケージ yubisaki-desktop に入っています" "$work/no-desktop.err" ||
    fail "no clear word without the module: $(cat "$work/no-desktop.err")"
rm -rf "$work/data"
echo "ok: without yubisaki-desktop the desktop front end is refused"
dpkg-deb -x "${desktop_deb[0]}" "$root" || fail "yubisaki-desktop does not unpack"
desktop-file-validate "$root/usr/share/applications/example.yubisaki.yubisaki.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --pedantic --no-net "$root"/usr/share/metainfo/example.yubisaki.yubisaki.metainfo.xml \
    >"$work/appstream.txt" 2>&1 || { cat "$work/appstream.txt"; fail "the metainfo is not valid"; }
grep -q '^P:' "$work/appstream.txt" && { cat "$work/appstream.txt"; fail "appstreamcli has pedantic hints"; }
echo "ok: desktop entry and metainfo"

# The manual page, with every warning man and groff have.
MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man6/yubisaki.6.gz" >"$work/man.txt" 2>"$work/man.err"
[ -s "$work/man.err" ] && { cat "$work/man.err"; fail "the manual page renders with warnings"; }
for section in OPTIONS KEYS FILES "HEADLESS PROTOCOL"; do
    grep -q "^$section" "$work/man.txt" || fail "the manual page has no $section"
done
zcat "$root/usr/share/man/man6/yubisaki.6.gz" >"$work/yubisaki.6"
bash "$(dirname "${BASH_SOURCE[0]}")/manual_matches_help.sh" "$root/usr/games/yubisaki" "$work/yubisaki.6" >/dev/null ||
    fail "the manual page and --help name other options: $(bash "$(dirname "${BASH_SOURCE[0]}")/manual_matches_help.sh" "$root/usr/games/yubisaki" "$work/yubisaki.6")"
echo "ok: manual page, with the options --help lists"

# The licence and the notices of what is built in.
notices="$root/usr/share/doc/yubisaki/NOTICES"
[ -f "$notices" ] || notices="$notices.gz"
for part in "Licence: MIT" CLI11 nlohmann-json; do
    zgrep -qF "$part" "$notices" || fail "the notices do not name $part"
done
grep -q '^License: MIT' "$root/usr/share/doc/yubisaki/copyright" || fail "the copyright file names no MIT licence"
echo "ok: licence and notices"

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
