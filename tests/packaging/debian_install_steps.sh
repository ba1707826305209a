#!/bin/bash
# debian_install_steps.sh: run as root inside a clean chroot of one Debian release, with the packages in
# the apt repository /srv/yubisaki (this release's yubisaki and yubisaki-desktop, and the single package
# 0.1.0 as it was first released). Installs as a player would with apt, plays, upgrades, removes, purges.
#   debian_install_steps.sh VERSION       VERSION: the binary version of this release's packages
set -euo pipefail
version="$1"
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
fail() { echo "FAIL: $*"; exit 1; }
apt_get() { apt-get -q -y -o Dpkg::Use-Pty=0 "$@" >>/tmp/apt.log 2>&1 || { tail -30 /tmp/apt.log; fail "apt-get $*"; }; }
packages() { dpkg-query -W -f '${db:Status-Abbrev}\n' | grep -c '^ii'; }
installed() { [ "$(dpkg-query -W -f '${db:Status-Abbrev}' "$1" 2>/dev/null)" = "ii " ]; }
play="/srv/yubisaki-tests/play-headless"
records_of() { echo "/home/$1/.local/share/yubisaki/ゆびさき帳 .Txt"; }

echo "deb [trusted=yes] file:/srv/yubisaki ./" >/etc/apt/sources.list.d/yubisaki.list
apt_get update
useradd --create-home player
useradd --create-home upgrader
start="$(packages)"

# The program alone: no Qt, no X, no font.
apt_get install --no-install-recommends yubisaki
[ "$(dpkg-query -W -f '${Version}' yubisaki)" = "$version" ] || fail "apt installed another version of yubisaki"
dpkg-query -W 'libqt6*' 2>/dev/null | grep -q . && fail "yubisaki pulled in Qt: $(dpkg-query -W 'libqt6*')"
echo "ok: yubisaki alone: $(($(packages) - start)) packages added"
runuser -u player -- "$play" || fail "the installed program did not play headless"
# In a terminal: X on the menu asks to quit, Y saves and quits, Enter closes the staff box.
(sleep 2; printf x; sleep 1; printf y; sleep 1; printf '\r'; sleep 1) |
    runuser -u player -- env TERM=xterm LANG=C.UTF-8 timeout 30 \
        script -qec "stty cols 80 rows 24; /usr/games/yubisaki --ui terminal" /dev/null >/tmp/terminal.txt 2>&1 ||
    fail "the terminal front end did not quit with X, Y and Enter"
grep -q "ゲームを終了しますか？" /tmp/terminal.txt || fail "the terminal front end showed no quit question"
echo "ok: played in a terminal"
runuser -u player -- env QT_QPA_PLATFORM=offscreen /usr/games/yubisaki --ui desktop </dev/null 2>/tmp/no-desktop.txt &&
    fail "the desktop front end started without yubisaki-desktop"
grep -q "パッケージ yubisaki-desktop に入っています" /tmp/no-desktop.txt || fail "no clear word without the desktop: $(cat /tmp/no-desktop.txt)"
echo "ok: without yubisaki-desktop the desktop front end is refused"

# With the desktop: Qt and a Japanese font come with it.
alone="$(packages)"
apt_get install --no-install-recommends yubisaki-desktop
font=""
for candidate in fonts-ipafont-gothic fonts-ipaexfont-gothic fonts-noto-cjk fonts-vlgothic fonts-takao-gothic; do
    installed "$candidate" && font="$candidate"
done
[ -n "$font" ] || fail "yubisaki-desktop brought no Japanese font"
echo "ok: yubisaki-desktop: $(($(packages) - alone)) packages added, the font $font among them"
[ -f /usr/share/applications/example.yubisaki.yubisaki.desktop ] || fail "no menu entry"
status=0
runuser -u player -- env QT_QPA_PLATFORM=offscreen timeout 3 /usr/games/yubisaki --ui desktop </dev/null 2>/tmp/desktop.txt ||
    status=$?
[ $status -eq 124 ] || fail "the desktop front end did not keep running: $(cat /tmp/desktop.txt)"
echo "ok: the desktop front end runs"

# Removed and purged: the program goes, the player's records stay.
records="$(records_of player)"
kept="$(sha256sum <"$records")"
apt_get purge yubisaki-desktop yubisaki
[ -e /usr/games/yubisaki ] && fail "the purge left the program"
[ -e /usr/share/yubisaki ] && fail "the purge left /usr/share/yubisaki"
dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' 'yubisaki*' 2>/dev/null | grep -q '^.[^n]' &&
    fail "the purge left: $(dpkg-query -W 'yubisaki*')"
[ "$(sha256sum <"$records")" = "$kept" ] || fail "the purge touched the records"
echo "ok: removed and purged; the records stay"

# The upgrade from the single package 0.1.0 (apt does not bring a new recommendation on an upgrade: the
# desktop is installed by name, as the read-me says); its files move to yubisaki-desktop, and the records
# stay as they were and are played on.
apt_get install yubisaki=0.1.0
runuser -u upgrader -- "$play" || fail "0.1.0 did not play"
records="$(records_of upgrader)"
kept="$(sha256sum <"$records")"
apt_get dist-upgrade
[ "$(dpkg-query -W -f '${Version}' yubisaki)" = "$version" ] || fail "yubisaki was not upgraded"
[ -e /usr/share/applications/yubisaki.desktop ] && fail "the menu entry of 0.1.0 is still there"
apt_get install yubisaki-desktop
[ "$(dpkg -S /usr/lib/games/yubisaki/yubisaki-desktop.so | cut -d: -f1)" = yubisaki-desktop ] ||
    fail "the desktop module is not yubisaki-desktop's"
[ "$(sha256sum <"$records")" = "$kept" ] || fail "the upgrade touched the records"
runuser -u upgrader -- /usr/games/yubisaki --board --json | grep -o '{"game":8,[^}]*' | grep -q '"record":"3"' ||
    fail "the upgraded program does not read game 8's record"
runuser -u upgrader -- "$play" || fail "the upgraded program did not play on the kept records"
echo "ok: upgraded from 0.1.0; the records stay and are played on"
echo PASS
