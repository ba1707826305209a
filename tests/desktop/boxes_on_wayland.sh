#!/usr/bin/env bash
# boxes_on_wayland.sh: the box checks with the desktop front end as a native Wayland client of a headless weston.
# Usage: boxes_on_wayland.sh DESKTOP_TESTS. Exit 77 when weston or Qt's Wayland platform is missing.
set -uo pipefail
tests="$1"
command -v weston >/dev/null 2>&1 || { echo "skipped: weston is not installed"; exit 77; }
runtime="$(mktemp -d)"
export XDG_RUNTIME_DIR="$runtime"
weston --backend=headless-backend.so --socket=yubisaki-test --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
trap 'kill "$weston_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do [ -S "$runtime/yubisaki-test" ] && break; sleep 0.1; done
[ -S "$runtime/yubisaki-test" ] || { cat "$runtime/weston.log"; echo "FAILED: weston did not start"; exit 1; }
WAYLAND_DISPLAY=yubisaki-test QT_QPA_PLATFORM=wayland YUBISAKI_TEST_DISPLAY=1 LC_ALL=C.UTF-8 \
    "$tests" --gtest_filter='BoxReadabilityTest.*:DesktopTest.*' 2>"$runtime/qt.log"
status=$?
# Qt falls back to nothing when its Wayland platform plugin is missing: say so.
if grep -q 'Could not find the Qt platform plugin "wayland"' "$runtime/qt.log"; then
    echo "skipped: Qt's Wayland platform (qt6-wayland) is not installed"; exit 77
fi
[ "$status" -eq 0 ] || { cat "$runtime/qt.log"; exit 1; }
echo passed
