#!/usr/bin/env bash
# stall.sh: the desktop program under Xvfb stopped for 900 ms in game 8: its clock stands still and goes on.
# Usage: stall.sh PROGRAM. Exit 77 when a tool is missing.
set -uo pipefail

program="$1"
for tool in Xvfb openbox xdotool xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/x_session.sh"
. "$here/../support/stall_probe.sh"
work="$(mktemp -d)"
export LC_ALL=C.UTF-8
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill -CONT "$program_pid" 2>/dev/null && kill "$program_pid" 2>/dev/null
    stop_x_session
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

start_x_session "$work" openbox || fail "no X session"
"$program" --ui desktop --records "$work/records.txt" >"$work/program.log" 2>&1 &
program_pid=$!

title_of() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
# Waits until the focused window's title starts with $1; sets window.
# Waits of 30 s: a loaded machine has taken more than 10 to start the program or show a box.
wait_for_active() {
    local deadline=$((${EPOCHREALTIME/./} / 1000 + 30000))
    while [ "$((${EPOCHREALTIME/./} / 1000))" -lt "$deadline" ]; do
        window="$(xdotool getactivewindow 2>/dev/null)"
        [ -n "$window" ] && [[ "$(title_of "$window")" == "$1"* ]] && return 0
        sleep 0.1
    done
    fail "no active window titled '$1...'"
}

wait_for_active '右[Z]  ゆびさき横丁'
for _ in $(seq 8); do xdotool key c; sleep 0.12; done
wait_for_active '右[Z]  連DADADA'
xdotool key x
wait_for_active 'ゆびさき横丁' # the rules box
xdotool key Return
wait_for_active '残り時間'
game="$window"
read_game_title() { title_of "$game"; }
stall_probe "$program_pid" read_game_title || fail "after a stall of 900 ms"
echo "passed"
