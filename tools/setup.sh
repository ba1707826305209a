#!/usr/bin/env bash
# setup.sh: installs what the build needs and is missing, then configures and builds.
# Run by ./play and ./check; BUILD_TYPE, CMAKE_ARGS and EXTRA_PACKAGES may be set first.
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_type="${BUILD_TYPE:-Release}"

# Debian packages of the build, the tests and the front ends.
packages=(build-essential cmake ninja-build pkg-config
          libcli11-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
          libncurses-dev libunistring-dev tmux xterm python3 qt6-base-dev xvfb xdotool x11-utils openbox imagemagick fonts-ipafont-gothic
          clang libclang-rt-14-dev g++-mingw-w64-x86-64-posix wine wine64 ${EXTRA_PACKAGES:-})

install_missing() {
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        echo "No apt on this system: install these (or your system's equivalents) by hand:" >&2
        printf '  %s\n' "${packages[@]}" >&2
        return 0
    fi
    local missing=()
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

install_missing
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
build_dir="$top/build"
# A folder configured with another generator cannot be reused.
if [ -f "$build_dir/CMakeCache.txt" ] && ! grep -q "CMAKE_GENERATOR:INTERNAL=${generator[1]:-Unix Makefiles}" "$build_dir/CMakeCache.txt"; then
    rm -rf "$build_dir"
fi
cmake -S "$top" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="$build_type" ${CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$(nproc)"
