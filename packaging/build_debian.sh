#!/bin/bash
# build_debian.sh: the binary packages of a source package for one Debian release, as Debian builds them:
# the source unpacked by dpkg-source, a binary-only changelog entry that gives the packages of each
# release a version of their own (0.2.0+deb12, 0.2.0+deb13: Debian 13's is the newer on an upgrade), and
# dpkg-buildpackage. Run in a build chroot (release.sh) or on a machine with the build dependencies.
#   build_debian.sh DSC NUMBER CODENAME FOLDER [USER]
# The packages land in FOLDER; with USER (as root) the build runs as that user, as on Debian's daemons.
set -euo pipefail
dsc="$1" number="$2" codename="$3" folder="$4" user="${5:-}"
: "${SOURCE_DATE_EPOCH:?the commit date is needed}"
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
source_folder="$folder/source"
rm -rf "$source_folder"
mkdir -p "$folder"
dpkg-source --no-check -x "$dsc" "$source_folder" >/dev/null

changelog="$source_folder/debian/changelog"
package="$(dpkg-parsechangelog -l "$changelog" -S Source)"
version="$(dpkg-parsechangelog -l "$changelog" -S Version)"
maintainer="$(dpkg-parsechangelog -l "$changelog" -S Maintainer)"
{
    printf '%s (%s+deb%s) %s; urgency=medium, binary-only=yes\n\n' "$package" "$version" "$number" "$codename"
    printf '  * Built for Debian %s against its own libraries.\n\n' "$number"
    printf ' -- %s  %s\n\n' "$maintainer" "$(date -R -d "@$SOURCE_DATE_EPOCH")"
    cat "$changelog"
} >"$changelog.new"
mv "$changelog.new" "$changelog"

jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8
run=()
if [ -n "$user" ]; then
    chown -R "$user:" "$folder"
    run=(runuser -u "$user" -- env "HOME=$(getent passwd "$user" | cut -d: -f6)")
fi
(cd "$source_folder" &&
    "${run[@]}" env DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -b -uc -us)
