#!/usr/bin/env bash
# release.sh: builds every package of this commit into dist/, each named with the version, and SHA256SUMS.
#   packaging/release.sh [--build DIR] [--out DIR] [--only deb|windows|web]...
# Builds go to DIR (default build/release); a package whose tools are missing is left out with a note,
# and the status is 1 then. Two runs from one commit give byte-identical .deb and .zip files.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build/release"
out="$top/dist"
only=()
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build="$(realpath -m "$2")"; shift 2 ;;
        --out) out="$(realpath -m "$2")"; shift 2 ;;
        --only) only+=("$2"); shift 2 ;;
        *) echo "usage: $0 [--build DIR] [--out DIR] [--only deb|windows|web]..." >&2; exit 2 ;;
    esac
done
wanted() { [ ${#only[@]} -eq 0 ] || [[ " ${only[*]} " == *" $1 "* ]]; }

# Every date in the packages is the commit's.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct)}"
export TZ=UTC LC_ALL=C.UTF-8
umask 022
version="$(sed -n 's/^project(yubisaki VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")"
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt" >&2; exit 1; }
changelog_version="$(sed -n '1s/^yubisaki (\([^)]*\)).*/\1/p' "$top/packaging/debian/changelog")"
[ "$changelog_version" = "$version" ] ||
    { echo "release: packaging/debian/changelog starts at $changelog_version, the project is at $version" >&2; exit 1; }
grep -q "<release version=\"$version\"" "$top/packaging/example.yubisaki.Yubisaki.metainfo.xml" ||
    { echo "release: the metainfo has no release $version" >&2; exit 1; }
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
# Some outputs hold the date (Qt's resource compiler writes it into the
# program) without the build knowing it depends on it: a build folder of
# another commit's date starts afresh.
if [ -f "$build/source-date-epoch" ] && [ "$(cat "$build/source-date-epoch")" != "$SOURCE_DATE_EPOCH" ]; then
    rm -rf "$build/deb" "$build/windows" "$build/web"
fi
mkdir -p "$build" "$out"
echo "$SOURCE_DATE_EPOCH" >"$build/source-date-epoch"
# The builds run side by side; each notes in this file what it had to leave out.
left_out="$build/left-out"
rm -f "$left_out"
leave_out() { echo "release: left out: $*" >&2; echo "$*" >>"$left_out"; }
have() { for tool in "$@"; do command -v "$tool" >/dev/null 2>&1 || return 1; done; }

# Paths of the build machine stay out of the binaries.
prefix_maps="-ffile-prefix-map=$top=. -ffile-prefix-map=$build=."

build_deb() {
    have dpkg-buildflags dpkg-shlibdeps cpack || { leave_out "the Debian package (needs dpkg-dev)"; return; }
    local folder="$build/deb"
    rm -f "$out/yubisaki_${version}_amd64.deb"
    cmake -S "$top" -B "$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DYUBISAKI_TESTS=OFF -DYUBISAKI_BENCHMARKS=OFF \
        -DYUBISAKI_INSTALL_BINDIR=games -DYUBISAKI_INSTALL_MODULEDIR=lib/games/yubisaki \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) $prefix_maps" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS) -Wl,-z,now" \
        -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS) -Wl,-z,now" >"$folder.log" 2>&1 ||
        { cat "$folder.log" >&2; return 1; }
    cmake --build "$folder" -j "$(nproc)" >>"$folder.log" 2>&1 || { tail -30 "$folder.log" >&2; return 1; }
    (cd "$folder" && cpack -G DEB >>"$folder.log" 2>&1) || { tail -30 "$folder.log" >&2; return 1; }
    cp "$folder/yubisaki_${version}_amd64.deb" "$out/"
}

build_windows() {
    have x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres python3 ||
        { leave_out "the Windows packages (need g++-mingw-w64-x86-64-posix)"; return; }
    local folder="$build/windows"
    rm -f "$out/yubisaki-$version-windows-x64.zip" "$out/yubisaki-$version-windows-x64-setup.exe"
    # No link time in the executable, so that the zip's bytes depend only on the commit.
    cmake -S "$top" -B "$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
        -DYUBISAKI_TESTS=OFF -DYUBISAKI_BENCHMARKS=OFF \
        -DCMAKE_CXX_FLAGS_RELEASE="-O3 -DNDEBUG $prefix_maps" -DCMAKE_EXE_LINKER_FLAGS_RELEASE="-Wl,--no-insert-timestamp" >"$folder.log" 2>&1 ||
        { cat "$folder.log" >&2; return 1; }
    cmake --build "$folder" --target yubisaki -j "$(nproc)" >>"$folder.log" 2>&1 || { tail -30 "$folder.log" >&2; return 1; }
    local stage="$folder/stage/yubisaki-$version"
    rm -rf "$folder/stage"
    mkdir -p "$stage"
    cp "$folder/yubisaki.exe" "$stage/"
    # The read-me in Windows' own line ends, so Notepad of every age shows it.
    sed "s/@VERSION@/$version/; s/\$/\r/" "$top/packaging/windows/README.txt" >"$stage/README.txt"
    python3 "$top/packaging/make_zip.py" "$out/yubisaki-$version-windows-x64.zip" "$stage"
    if have makensis; then
        makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DEXE="$stage/yubisaki.exe" \
            -DREADME="$stage/README.txt" -DMARKER="$top/packaging/windows/yubisaki.installed" \
            -DOUTFILE="$out/yubisaki-$version-windows-x64-setup.exe" "$top/packaging/windows/yubisaki.nsi" \
            >"$folder.nsis.log" 2>&1 || { cat "$folder.nsis.log" >&2; return 1; }
    else
        leave_out "the Windows installer (needs nsis)"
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
    python3 "$top/packaging/make_zip.py" "$out/yubisaki-$version-web.zip" "$stage"
}

builds=()
wanted deb && { build_deb & builds+=($!); }
wanted windows && { build_windows & builds+=($!); }
wanted web && { build_web & builds+=($!); }
failed=0
for pid in "${builds[@]}"; do wait "$pid" || failed=1; done
# Sums of this version's packages that are there, the ones built before too.
(cd "$out" && find . -maxdepth 1 -type f -name "yubisaki[_-]$version[_-]*" -printf '%f\n' | sort | xargs -r sha256sum >SHA256SUMS)
echo "release: $out" >&2
(cd "$out" && find . -maxdepth 1 -type f -name "yubisaki[_-]$version[_-]*" -printf '  %s\t%f\n' | sort -k2) >&2
[ "$failed" -eq 0 ] || { echo "release: a build failed" >&2; exit 1; }
[ -f "$left_out" ] && exit 1
exit 0
