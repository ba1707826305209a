#!/usr/bin/env bash
# debian_install.sh: the Debian packages of one release installed with apt into a clean chroot of that
# release (mmdebstrap, from the cached tarball), as a player installs them from a repository: the
# program alone, then the desktop, both played; removed and purged; and the upgrade from the single
# package 0.1.0 keeps the records (debian_install_steps.sh, run inside).
#   debian_install.sh RELEASE DIST_DIR CHROOTS_DIR        exit 0 passed, 1 failed, 77 skipped
set -uo pipefail
release="$1" dist="$2" chroots="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/../.." && pwd)"
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
. "$top/packaging/debian_chroot.sh"
chroot_have_tools || skip "mmdebstrap is not installed"
command -v dpkg-scanpackages >/dev/null 2>&1 || skip "dpkg-dev is not installed"
number="$(debian_number "$release")" || fail "no Debian release $release"
program_deb=("$dist"/yubisaki_*+deb"$number"_amd64.deb)
desktop_deb=("$dist"/yubisaki-desktop_*+deb"$number"_amd64.deb)
[ -f "${program_deb[0]}" ] && [ -f "${desktop_deb[0]}" ] || fail "no packages for Debian $number in $dist"
version="$(dpkg-deb -f "${program_deb[0]}" Version)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The single package 0.1.0 as it was first released: every file of the two packages, the menu entry and
# the metainfo under their names of then, one list of dependencies, the font only recommended.
old="$work/old"
dpkg-deb -x "${program_deb[0]}" "$old"
dpkg-deb -x "${desktop_deb[0]}" "$old"
rm "$old/usr/share/doc/yubisaki-desktop"
mv "$old/usr/share/applications/example.yubisaki.yubisaki.desktop" "$old/usr/share/applications/yubisaki.desktop"
mv "$old/usr/share/metainfo/example.yubisaki.yubisaki.metainfo.xml" \
    "$old/usr/share/metainfo/example.yubisaki.Yubisaki.metainfo.xml"
libraries="$( { dpkg-deb -f "${program_deb[0]}" Depends; dpkg-deb -f "${desktop_deb[0]}" Depends; } | tr ',' '\n' |
    sed 's/^ *//' | grep -v -e '^yubisaki' -e '^fonts-' | sort -u | paste -sd, | sed 's/,/, /g')"
mkdir -p "$old/DEBIAN"
cat >"$old/DEBIAN/control" <<CONTROL
Package: yubisaki
Version: 0.1.0
Architecture: amd64
Maintainer: $(dpkg-deb -f "${program_deb[0]}" Maintainer)
Installed-Size: $(du -sk "$old" | cut -f1)
Depends: $libraries
Recommends: fonts-ipafont-gothic
Section: games
Priority: optional
Description: thirty-three tiny keyboard games played in window title bars
 The first release, in one package.
CONTROL
repository="$work/repository"
mkdir -p "$repository"
dpkg-deb --root-owner-group -b "$old" "$repository/yubisaki_0.1.0_amd64.deb" >/dev/null || fail "0.1.0 does not pack"
cp "${program_deb[0]}" "${desktop_deb[0]}" "$repository/"
(cd "$repository" && dpkg-scanpackages --multiversion . >Packages 2>/dev/null) || fail "no package index"
mkdir -p "$work/tests"
cp "$top/debian/tests/play-headless" "$here/debian_install_steps.sh" "$work/tests/"

echo "Debian $number ($release): $(basename "${program_deb[0]}") and $(basename "${desktop_deb[0]}")"
tarball="$(chroot_tarball "$release" clean "$chroots" 2>"$work/tarball.log")" ||
    { tail -20 "$work/tarball.log"; fail "no clean chroot of $release"; }
q() { printf '%q' "$1"; }
chroot_run "$tarball" "$release" \
    "mkdir -p \"\$1/srv\" \"\$1/srv/yubisaki-tests\" && cp -r $(q "$repository") \"\$1/srv/yubisaki\" &&
        cp $(q "$work/tests")/* \"\$1/srv/yubisaki-tests/\"" \
    "chroot \"\$1\" /bin/bash /srv/yubisaki-tests/debian_install_steps.sh $(q "$version") >$(q "$work/steps.txt") 2>&1" \
    >"$work/chroot.log" 2>&1
status=$?
cat "$work/steps.txt" 2>/dev/null
[ $status -eq 0 ] || { tail -20 "$work/chroot.log"; fail "the install in a clean Debian $number did not pass"; }
grep -qx PASS "$work/steps.txt" || fail "the steps did not finish"
