#!/usr/bin/env bash
# libsodium_source.sh FOLDER: libsodium's source as Debian ships it (the upstream release with Debian's
# patches), unpacked into FOLDER/source and made ready to configure as Debian's own build does
# (autoreconf), for the Windows build, which has no libsodium of its own.
#
# The source package comes through apt-get source from the mirrors this system's apt already uses,
# with their deb lines taken as deb-src in a private list, so the system's apt is left as it was.
# apt checks each file against the archive's signed index; the upstream release is checked again
# against the hash below, so every build compiles the same release. Exit 0 when FOLDER/source is there.
set -euo pipefail

folder="$1"
release=1.0.18
release_sha256=d59323c6b712a1519a5daf710b68f5e7fde57040845ffec53850911f10a5d4f4

[ -f "$folder/source/.unpacked" ] && exit 0
for tool in apt-get dpkg-source sha256sum autoreconf; do
    command -v "$tool" >/dev/null 2>&1 || { echo "libsodium_source.sh: $tool is missing" >&2; exit 1; }
done
rm -rf "$folder"
mkdir -p "$folder/apt/lists/partial" "$folder/apt/cache/archives/partial" "$folder/apt/sources.list.d" "$folder/download"

# The system's deb entries, as deb-src.
: >"$folder/apt/sources.list"
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$folder/apt/sources.list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
    [ -f "$sources" ] && sed 's/^Types:.*/Types: deb-src/' "$sources" >"$folder/apt/sources.list.d/$(basename "$sources")"
done
apt_options=(-o "Dir::Etc::SourceList=$folder/apt/sources.list" -o "Dir::Etc::SourceParts=$folder/apt/sources.list.d"
    -o "Dir::State::Lists=$folder/apt/lists" -o "Dir::Cache=$folder/apt/cache" -o "Debug::NoLocking=1"
    -o "APT::Sandbox::User=$(id -un)")
# A mirror without sources only warns: what counts is whether the package comes.
apt-get "${apt_options[@]}" -qq update >"$folder/apt.log" 2>&1 || true
(cd "$folder/download" && apt-get "${apt_options[@]}" -qq source --download-only "libsodium" >>"$folder/apt.log" 2>&1) ||
    { cat "$folder/apt.log" >&2; echo "libsodium_source.sh: apt-get source libsodium failed" >&2; exit 1; }

tarball="$folder/download/libsodium_$release.orig.tar.gz"
[ -f "$tarball" ] || { ls "$folder/download" >&2; echo "libsodium_source.sh: Debian does not ship libsodium $release" >&2; exit 1; }
echo "$release_sha256  $tarball" | sha256sum --check --quiet ||
    { echo "libsodium_source.sh: libsodium_$release.orig.tar.gz is not the release it should be" >&2; exit 1; }
dsc=$(ls "$folder/download"/libsodium_*.dsc)
# dpkg-source checks every file against the .dsc and applies Debian's patches.
dpkg-source -x "$dsc" "$folder/source" >>"$folder/apt.log" 2>&1 ||
    { cat "$folder/apt.log" >&2; echo "libsodium_source.sh: the source package does not unpack" >&2; exit 1; }
(cd "$folder/source" && autoreconf -fi) >>"$folder/apt.log" 2>&1 ||
    { cat "$folder/apt.log" >&2; echo "libsodium_source.sh: autoreconf failed" >&2; exit 1; }
basename "$dsc" .dsc >"$folder/source/.unpacked"
echo "libsodium_source.sh: $(cat "$folder/source/.unpacked") unpacked in $folder/source"
