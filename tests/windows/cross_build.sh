#!/usr/bin/env bash
# cross_build.sh SOURCE_DIR BUILD_DIR: yubisaki.exe cross-built into BUILD_DIR as the Wine tests play it:
# a folder of its own, no tests, warnings as errors like every build. Exit 0 built, 1 failed, 77 when
# there is no cross compiler.
set -uo pipefail
source_dir="$1"
build_dir="$2"
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres cmake; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
mkdir -p "$build_dir"
timeout 240 cmake -S "$source_dir" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
    -DYUBISAKI_TESTS=OFF -DYUBISAKI_BENCHMARKS=OFF -DYUBISAKI_WARNINGS_AS_ERRORS=ON >"$build_dir.configure.log" 2>&1 ||
    { cat "$build_dir.configure.log"; echo "FAIL: the cross build does not configure"; exit 1; }
timeout 300 cmake --build "$build_dir" --target yubisaki -j "$(nproc)" || { echo "FAIL: the cross build failed"; exit 1; }
[ -f "$build_dir/yubisaki.exe" ] || { echo "FAIL: no $build_dir/yubisaki.exe"; exit 1; }
