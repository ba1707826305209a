#!/usr/bin/env bash
# release.sh: builds every package of this commit into dist/, each named with the version, and SHA256SUMS.
#   packaging/release.sh [--build DIR] [--out DIR] [--only deb|windows|web]... [--deb-on-host] [--chroots DIR]
# Builds go to DIR (default build/release); a package whose tools are missing is left out with a note,
# and the status is 1 then. The Debian packages are built from the source package in clean chroots of
# Debian 12 and 13 (mmdebstrap; their tarballs are kept in --chroots, default build/chroots), or with
# --deb-on-host for this machine's own Debian release only, on this machine. Two runs from one commit
# give byte-identical packages. A tree with changes that are not committed is refused: the packages
# carry the commit's date and version, and would not be what that commit builds.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build/release"
out="$top/dist"
chroots="$top/build/chroots"
only=()
deb_on_host=0
usage="usage: $0 [--build DIR] [--out DIR] [--only deb|windows|web]... [--deb-on-host] [--chroots DIR]"
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build="$(realpath -m "$2")"; shift 2 ;;
        --out) out="$(realpath -m "$2")"; shift 2 ;;
        --only)
            case "${2:-}" in deb | windows | web) only+=("$2") ;; *) echo "$usage" >&2; exit 2 ;; esac
            shift 2 ;;
        --deb-on-host) deb_on_host=1; shift ;;
        --chroots) chroots="$(realpath -m "$2")"; shift 2 ;;
        *) echo "$usage" >&2; exit 2 ;;
    esac
done
wanted() { [ ${#only[@]} -eq 0 ] || [[ " ${only[*]} " == *" $1 "* ]]; }

git -C "$top" rev-parse --verify -q HEAD >/dev/null ||
    { echo "release: $top is not a git checkout with a commit: a release is built from a commit" >&2; exit 1; }
if [ -n "$(git -C "$top" status --porcelain --untracked-files=normal)" ]; then
    echo "release: the tree has changes that are not committed; commit or stash them first:" >&2
    git -C "$top" status --short --untracked-files=normal | head -20 >&2
    exit 1
fi
commit="$(git -C "$top" rev-parse HEAD)"
# Every date in the packages is the commit's.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct)}"
export TZ=UTC LC_ALL=C.UTF-8
umask 022
version="$(sed -n 's/^project(yubisaki VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")"
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt" >&2; exit 1; }
changelog_version="$(sed -n '1s/^yubisaki (\([^)]*\)).*/\1/p' "$top/debian/changelog")"
[ "$changelog_version" = "$version" ] ||
    { echo "release: debian/changelog starts at $changelog_version, the project is at $version" >&2; exit 1; }
grep -q "<release version=\"$version\"" "$top/packaging/example.yubisaki.yubisaki.metainfo.xml" ||
    { echo "release: the metainfo has no release $version" >&2; exit 1; }
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
# Some outputs hold the date (Qt's resource compiler writes it into the
# program) without the build knowing it depends on it: a build folder of
# another commit's date starts afresh.
if [ -f "$build/source-date-epoch" ] && [ "$(cat "$build/source-date-epoch")" != "$SOURCE_DATE_EPOCH" ]; then
    rm -rf "$build/windows" "$build/web"
fi
mkdir -p "$build" "$out"
echo "$SOURCE_DATE_EPOCH" >"$build/source-date-epoch"
# dist/ holds one commit's packages: those of an earlier commit or version go, so that every file there
# is in SHA256SUMS. Packages of this commit that this run does not build again stay.
if [ "$(cat "$out/COMMIT" 2>/dev/null)" != "$commit" ]; then
    find "$out" -maxdepth 1 -type f \( -name 'yubisaki[_-]*' -o -name SHA256SUMS \) -delete
    echo "$commit" >"$out/COMMIT"
fi
# The builds run side by side; each notes in this file what it had to leave out.
left_out="$build/left-out"
rm -f "$left_out"
leave_out() { echo "release: left out: $*" >&2; echo "$*" >>"$left_out"; }
have() { for tool in "$@"; do command -v "$tool" >/dev/null 2>&1 || return 1; done; }

# Paths of the build machine stay out of the binaries.
prefix_maps="-ffile-prefix-map=$top=. -ffile-prefix-map=$build=."

. "$top/packaging/debian_chroot.sh"
quoted() { printf '%q' "$1"; }

# The source package, from the commit: what any Debian tool builds the binary packages from.
build_source() {
    local stage="$build/source"
    rm -rf "$stage"
    mkdir -p "$stage"
    git -C "$top" archive --format=tar --prefix="yubisaki-$version/" HEAD | tar -x -C "$stage"
    (cd "$stage" && dpkg-source -b "yubisaki-$version") >"$stage.log" 2>&1 || { cat "$stage.log" >&2; return 1; }
    rm -f "$out/yubisaki_$version.dsc" "$out/yubisaki_$version.tar.xz"
    cp "$stage/yubisaki_$version.dsc" "$stage/yubisaki_$version.tar.xz" "$out/"
}

# The binary packages of one release, less their debug symbols, from FOLDER into dist/.
ship_debs() {
    local folder="$1" number="$2" deb
    rm -f "$out/"yubisaki*_"$version+deb$number"_*.deb
    for deb in "$folder"/*.deb; do
        case "$deb" in *-dbgsym_*) ;; *) cp "$deb" "$out/" ;; esac
    done
}

# In a clean chroot of RELEASE, from the cached tarball with its build dependencies.
build_deb_in_chroot() {
    local release="$1" number folder tarball
    number="$(debian_number "$release")"
    folder="$build/deb-$release"
    rm -rf "$folder"
    mkdir -p "$folder"
    tarball="$(chroot_tarball "$release" build "$chroots" 2>"$folder.log")" ||
        { tail -30 "$folder.log" >&2; echo "release: no build chroot of $release" >&2; return 1; }
    chroot_run "$tarball" "$release" \
        "mkdir -p \"\$1/build\" && cp $(quoted "$build/source/yubisaki_$version.dsc") \
            $(quoted "$build/source/yubisaki_$version.tar.xz") $(quoted "$top/packaging/build_debian.sh") \"\$1/build/\"" \
        "chroot \"\$1\" env SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH /build/build_debian.sh \
            /build/yubisaki_$version.dsc $number $release /build/out builder" \
        "cp \"\$1\"/build/out/*.deb $(quoted "$folder")/" >>"$folder.log" 2>&1 ||
        { tail -40 "$folder.log" >&2; echo "release: the build for Debian $number failed" >&2; return 1; }
    ship_debs "$folder" "$number"
}

# On this machine, for its own release, with the build dependencies installed here.
build_deb_on_host() {
    local codename number folder="$build/deb-host"
    codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
    number="$(debian_number "$codename")" ||
        { leave_out "the Debian package (this machine runs no Debian release it is built for)"; return; }
    "$top/packaging/build_debian.sh" "$build/source/yubisaki_$version.dsc" "$number" "$codename" "$folder" \
        >"$folder.log" 2>&1 || { tail -40 "$folder.log" >&2; return 1; }
    ship_debs "$folder" "$number"
}

build_deb() {
    have dpkg-source dpkg-buildpackage || { leave_out "the Debian packages (need dpkg-dev)"; return; }
    build_source || return 1
    if [ "$deb_on_host" -eq 1 ]; then
        build_deb_on_host
        return
    fi
    chroot_have_tools || { leave_out "the Debian packages (need mmdebstrap)"; return; }
    local builds=() release failed=0
    for release in "${debian_releases[@]}"; do
        build_deb_in_chroot "$release" &
        builds+=($!)
    done
    for pid in "${builds[@]}"; do wait "$pid" || failed=1; done
    return "$failed"
}

# A text for Windows: UTF-8 with a byte-order mark and CR LF line ends, so that Notepad of every age
# shows it.
windows_text() { printf '\xef\xbb\xbf'; sed 's/$/\r/' "$1"; }

# The notices of a kind of package, from the one list (packaging/notices/list).
notices() { cmake -DPACKAGE="$1" -DVERSION="$version" -DOUT="$2" -P "$top/packaging/notices.cmake"; }

build_windows() {
    have x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres python3 ||
        { leave_out "the Windows packages (need g++-mingw-w64-x86-64-posix)"; return; }
    local folder="$build/windows"
    rm -f "$out/yubisaki-$version-windows-x64.zip" "$out/yubisaki-$version-windows-x64-setup.exe"
    # No link time in the executable, so that the zip's bytes depend only on the commit; no symbols.
    cmake -S "$top" -B "$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
        -DYUBISAKI_TESTS=OFF -DYUBISAKI_BENCHMARKS=OFF \
        -DCMAKE_CXX_FLAGS_RELEASE="-O3 -DNDEBUG $prefix_maps" \
        -DCMAKE_EXE_LINKER_FLAGS_RELEASE="-Wl,--no-insert-timestamp -s" >"$folder.log" 2>&1 ||
        { cat "$folder.log" >&2; return 1; }
    cmake --build "$folder" --target yubisaki -j "$(nproc)" >>"$folder.log" 2>&1 || { tail -30 "$folder.log" >&2; return 1; }
    local stage="$folder/stage/yubisaki-$version"
    rm -rf "$folder/stage"
    mkdir -p "$stage"
    cp "$folder/yubisaki.exe" "$stage/"
    sed "s/@VERSION@/$version/" "$top/packaging/windows/README.txt" >"$folder/README.txt"
    windows_text "$folder/README.txt" >"$stage/README.txt"
    notices windows "$folder/NOTICES.txt"
    windows_text "$folder/NOTICES.txt" >"$stage/NOTICES.txt"
    python3 "$top/packaging/make_zip.py" "$out/yubisaki-$version-windows-x64.zip" "$stage"
    if have makensis rsvg-convert convert; then
        # What the installer puts in place, and its picture: the icon on white, as the wizard's side.
        local installer="$folder/installer"
        rm -rf "$installer"
        mkdir -p "$installer/files"
        cp "$stage"/* "$top/packaging/windows/yubisaki.installed" "$installer/files/"
        rsvg-convert --width 128 --height 128 --output "$installer/icon.png" \
            "$top/frontends/desktop/resources/yubisaki.svg"
        convert -size 164x314 xc:white "$installer/icon.png" -gravity north -geometry +0+48 -composite \
            -type TrueColor "BMP3:$installer/wizard.bmp"
        # The installer keeps each file's time: the commit's.
        find "$installer" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
        makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$installer/files" \
            -DBITMAP="$installer/wizard.bmp" -DICON="$top/frontends/windows/yubisaki.ico" \
            -DOUTFILE="$out/yubisaki-$version-windows-x64-setup.exe" "$top/packaging/windows/yubisaki.nsi" \
            >"$folder.nsis.log" 2>&1 || { cat "$folder.nsis.log" >&2; return 1; }
    else
        leave_out "the Windows installer (needs nsis, librsvg2-bin and imagemagick)"
    fi
}

# The browser bundle: its own build (tools/build_web.sh FOLDER) puts the
# servable files at the top of FOLDER.
build_web() {
    local folder="$build/web" stage="$build/web-stage/yubisaki-$version-web"
    rm -f "$out/yubisaki-$version-web.zip"
    "$top/tools/build_web.sh" "$folder" >"$build/web.log" 2>&1 || { tail -30 "$build/web.log" >&2; return 1; }
    rm -rf "$build/web-stage"
    mkdir -p "$stage"
    # What a static host serves: the files at the top, without CMake's own.
    find "$folder" -maxdepth 1 -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.css' \
        -o -name '*.png' -o -name '*.svg' -o -name '*.ico' -o -name '*.webmanifest' \) -exec cp {} "$stage/" \;
    [ -f "$stage/index.html" ] || { echo "release: the web build made no index.html" >&2; return 1; }
    notices web "$stage/NOTICES.txt"
    python3 "$top/packaging/make_zip.py" "$out/yubisaki-$version-web.zip" "$stage"
}

builds=()
wanted deb && { build_deb & builds+=($!); }
wanted windows && { build_windows & builds+=($!); }
wanted web && { build_web & builds+=($!); }
failed=0
for pid in "${builds[@]}"; do wait "$pid" || failed=1; done
# Sums of every package there: all of them are of this commit.
(cd "$out" && find . -maxdepth 1 -type f -name 'yubisaki[_-]*' -printf '%f\n' | sort | xargs -r sha256sum >SHA256SUMS)
echo "release: $out" >&2
(cd "$out" && find . -maxdepth 1 -type f -name 'yubisaki[_-]*' -printf '  %s\t%f\n' | sort -k2) >&2
[ "$failed" -eq 0 ] || { echo "release: a build failed" >&2; exit 1; }
[ -f "$left_out" ] && exit 1
exit 0
