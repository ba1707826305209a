#!/usr/bin/env bash
# setup.sh: installs what the build needs and is missing, then configures and builds.
# Run by ./play and ./check; BUILD_DIR (default build/), BUILD_TYPE, CMAKE_ARGS and EXTRA_PACKAGES may be set first.
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_type="${BUILD_TYPE:-Release}"

# Debian packages of the build, the tests and the front ends.
packages=(
    # the build
    build-essential cmake ninja-build pkg-config
    libcli11-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
    # the style checks: layout and static analysis
    clang-format clang-tidy
    # the translation catalogs: extraction and checks
    gettext
    # the terminal and desktop front ends
    libncurses-dev libunistring-dev qt6-base-dev libxcb-xkb-dev qt6-wayland fonts-ipafont-gothic
    # their tests: tmux, X, screenshots, fault injection, fuzzing
    tmux xterm python3 strace xvfb xdotool x11-utils x11-xkb-utils openbox xfwm4 xfconf dbus weston imagemagick
    at-spi2-core python3-pyatspi libglib2.0-bin
    clang libclang-rt-14-dev
    # the world board's server and clients, and their tests (a PostgreSQL of their own)
    libboost-dev libsodium-dev libsqlite3-dev libpq-dev libcurl4-openssl-dev postgresql libcpp-httplib-dev
    # libsodium for the Windows program, built from its Debian source package (tools/libsodium_source.sh)
    autoconf automake libtool
    # the Windows program and Wine
    g++-mingw-w64-x86-64-posix wine wine64 openssl
    # the browser bundle and the browsers that test it
    emscripten node-acorn chromium chromium-driver firefox-esr
    # the packages
    librsvg2-bin locales dpkg-dev debhelper mmdebstrap lintian desktop-file-utils appstream nsis unzip man-db groff-base
    ${EXTRA_PACKAGES:-})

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
# The browser tests drive Chromium and Firefox through puppeteer-core, from
# the committed lock file; it must not fetch a browser of its own.
if command -v npm >/dev/null 2>&1 && [ -f "$top/tests/web/package-lock.json" ] &&
   ! cmp -s "$top/tests/web/package-lock.json" "$top/tests/web/node_modules/.installed-lock.json"; then
    (cd "$top/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error &&
        cp package-lock.json node_modules/.installed-lock.json) ||
        echo "setup.sh: npm ci failed in tests/web; the browser tests will be skipped" >&2
fi
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
build_dir="${BUILD_DIR:-$top/build}"
# A folder configured with another generator cannot be reused.
if [ -f "$build_dir/CMakeCache.txt" ] && ! grep -q "CMAKE_GENERATOR:INTERNAL=${generator[1]:-Unix Makefiles}" "$build_dir/CMakeCache.txt"; then
    rm -rf "$build_dir"
fi
cmake -S "$top" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="$build_type" ${CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$(nproc)"
