#!/usr/bin/env bash
# boxes_on_screen.sh: every message box of the system on a real display under a window manager, checked and photographed.
# Usage: boxes_on_screen.sh DESKTOP_TESTS SCREENSHOT_FOLDER WINDOW_MANAGER [SCREEN]. Exit 77 when a tool is missing.
set -uo pipefail
tests="$1" shots="$2" manager="$3" screen="${4:-1024x768x24}"
for tool in Xvfb xprop "$manager"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
work="$(mktemp -d)"
trap 'stop_x_session; rm -rf "$work"' EXIT
start_x_session "$work" "$manager" "$screen" || { echo "FAILED: no X session with $manager"; exit 1; }
rm -rf "$shots" && mkdir -p "$shots"
YUBISAKI_TEST_DISPLAY=1 YUBISAKI_BOX_SHOTS="$shots" LC_ALL=C.UTF-8 \
    "$tests" --gtest_filter='BoxReadabilityTest.*' || exit 1
echo "passed; screenshots in $shots"
