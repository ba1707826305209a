# debian_chroot.sh: clean chroots of the Debian releases the packages are built for, made by mmdebstrap
# and kept as tarballs, so that a second build or test starts from the same system in seconds.
# Sourced by release.sh and the package tests:
#   chroot_tarball RELEASE KIND CACHE   prints the tarball of RELEASE (bookworm, trixie) and KIND:
#                                       build (what debian/control needs to build) or clean (a minimal
#                                       system, as a player's install starts); made when missing
#   chroot_run TARBALL RELEASE HOOK...  a throw-away system from TARBALL, through the hooks (mmdebstrap's
#                                       --customize-hook, run in order; "$1" in a hook is its root)
# DEBIAN_MIRROR and DEBIAN_SECURITY_MIRROR name other mirrors than Debian's own.

# The releases, oldest first, and the number each package version carries.
debian_releases=(bookworm trixie)
debian_number() {
    case "$1" in
        bookworm) echo 12 ;;
        trixie) echo 13 ;;
        *) return 1 ;;
    esac
}

# The archive of a release as its players have it: with its updates and security fixes.
chroot_sources() {
    local mirror="${DEBIAN_MIRROR:-http://deb.debian.org/debian}"
    local security="${DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}"
    printf '%s\n' "deb $mirror $1 main" "deb $mirror $1-updates main" "deb $security $1-security main"
}

chroot_have_tools() { command -v mmdebstrap >/dev/null 2>&1 && command -v mmtarfilter >/dev/null 2>&1; }

# Extra packages of a kind: a build chroot builds as Debian's build daemons do, as a user of its own.
chroot_tarball() {
    local release="$1" kind="$2" cache="$3" control key tarball
    control="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/debian/control"
    # A build chroot is made again when the build dependencies change.
    key="$( { chroot_sources "$release"; [ "$kind" = build ] && cat "$control"; } | sha256sum | cut -c1-12)"
    tarball="$cache/$release-$kind-$key.tar"
    mkdir -p "$cache"
    (
        # Two builds that need the same tarball make it once.
        flock 9
        [ -s "$tarball" ] && exit 0
        local args=(--variant=minbase --include=passwd --format=tar)
        if [ "$kind" = build ]; then
            args=(--variant=buildd --include=passwd,debhelper --format=tar
                --customize-hook="mkdir -p \"\$1/tmp/needs/debian\" && cp $(printf %q "$control") \"\$1/tmp/needs/debian/\""
                --customize-hook='chroot "$1" apt-get build-dep -y -q /tmp/needs'
                --customize-hook='rm -rf "$1/tmp/needs"'
                --customize-hook='chroot "$1" useradd --create-home builder')
        fi
        rm -f "$cache/$release-$kind-"*.tar
        # The devices are made by the system that unpacks the tarball.
        mapfile -t sources < <(chroot_sources "$release")
        mmdebstrap --quiet "${args[@]}" "$release" - "${sources[@]}" |
            mmtarfilter --path-exclude='/dev/*' >"$tarball.part" &&
            mv "$tarball.part" "$tarball"
    ) 9>"$cache/$release-$kind.lock" >&2 || { rm -f "$tarball.part"; return 1; }
    echo "$tarball"
}

chroot_run() {
    local tarball="$1" release="$2"
    shift 2
    local hooks=()
    for hook in "$@"; do hooks+=(--customize-hook="$hook"); done
    mmdebstrap --quiet --variant=custom --skip=update,cleanup/reproducible \
        --setup-hook="tar --xattrs --xattrs-include='*' -C \"\$1\" -xf $(printf %q "$tarball")" \
        "${hooks[@]}" "$release" /dev/null
}
