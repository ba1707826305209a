#!/usr/bin/env bash
# screen_reader.sh: the program under Xvfb with an accessibility bus; a
# listener in the place of a screen reader checks that title changes are announced.
# Usage: screen_reader.sh PROGRAM. Exit 77 when a tool is missing.
set -uo pipefail
program="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb openbox xdotool xprop dbus-run-session gdbus; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -x "$launcher" ] || { echo "skipped: at-spi2-core is not installed"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit 77; }

# A session bus of its own, so that the accessibility bus is this run's alone.
if [ -z "${YUBISAKI_IN_SESSION:-}" ]; then
    YUBISAKI_IN_SESSION=1 exec dbus-run-session -- bash "${BASH_SOURCE[0]}" "$@"
fi

work="$(mktemp -d)"
source "$here/x_session.sh"
pids=()
cleanup() {
    kill_children "${pids[@]}"
    stop_x_session
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*" >&2
    [ -f "$work/program.log" ] && { echo "--- program output"; cat "$work/program.log"; } >&2
    exit 1
}
export LC_ALL=C.UTF-8
start_x_session "$work" openbox || fail "Xvfb or openbox did not start"
"$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
pids+=($!)
# What a screen reader says when it starts; the listener's registration turns the bridge on too.
for _ in $(seq 50); do
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.freedesktop.DBus.Properties.Set org.a11y.Status ScreenReaderEnabled "<true>" \
        >/dev/null 2>&1 && break
    sleep 0.1
done

# The listener starts the program itself, once it listens.
timeout 120 /usr/bin/python3 "$here/screen_reader.py" "$program" "$work/ゆびさき帳 .Txt" "$work/program.log" ||
    fail "the screen reader's run"
