#!/usr/bin/env bash
# end_to_end.sh: the program under Xvfb and openbox, played with xdotool: titles read back, screenshots taken.
# Usage: end_to_end.sh PROGRAM SCREENSHOT_FOLDER. Exit 77 when a tool is missing.
set -uo pipefail

program="$1"
shots="$2"
for tool in Xvfb openbox xdotool xprop import; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -p "$shots"
work="$(mktemp -d)"
records="$work/records folder/ゆびさき帳 .Txt"
mkdir -p "$(dirname "$records")"
export LC_ALL=C.UTF-8

. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
pids=()
cleanup() {
    kill_children "${pids[@]}"
    stop_x_session
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    [ -n "${DISPLAY:-}" ] && import -window root "$shots/failure.png" 2>/dev/null
    [ -f "$work/program.log" ] && { echo "--- program output"; cat "$work/program.log"; } >&2
    exit 1
}

start_x_session "$work" openbox || fail "Xvfb or openbox did not start"

"$program" --ui desktop --records "$records" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)

# The title of window $1 as the window manager reads it.
title_of() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }

# Waits of 30 s: a loaded machine has taken more than 10 to start the program or show a box.
wait_seconds=30
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
# Waits until the focused window's title is $1; prints its id.
wait_for_active_title() {
    local window deadline=$(($(now_ms) + wait_seconds * 1000))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        window="$(xdotool getactivewindow 2>/dev/null)"
        if [ -n "$window" ] && [ "$(title_of "$window")" = "$1" ]; then
            echo "$window"
            return 0
        fi
        sleep 0.1
    done
    fail "no active window titled '$1' (active: '$(title_of "$(xdotool getactivewindow 2>/dev/null)")')"
}

# Waits until the focused window's title starts with $1; prints the title.
wait_for_active_title_prefix() {
    local shown deadline=$(($(now_ms) + wait_seconds * 1000))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        shown="$(title_of "$(xdotool getactivewindow 2>/dev/null)")"
        if [[ "$shown" == "$1"* ]]; then
            echo "$shown"
            return 0
        fi
        sleep 0.1
    done
    fail "no active window titled '$1...' (active: '$shown')"
}

menu="$(wait_for_active_title '右[Z]  ゆびさき横丁  左[C]　　決定[X]')" || exit 1
echo "menu window $menu: $(title_of "$menu")"
[ -f "$records" ] || fail "the records file was not created at start"
import -window root "$shots/1-menu.png"

# Where the window manager put the menu window.
place_of() { xwininfo -id "$1" | sed -n 's/^  Absolute upper-left [XY]: *//p' | tr '\n' ' '; }
placed="$(place_of "$menu")"

xdotool key x  # the quit prompt, answered No: the menu is hidden and shown again in its place
wait_for_active_title '終了？' >/dev/null || exit 1
xdotool key Escape
wait_for_active_title '右[Z]  ゆびさき横丁  左[C]　　決定[X]' >/dev/null || exit 1
[ "$(place_of "$menu")" = "$placed" ] || fail "the menu moved from $placed to $(place_of "$menu")"

# A C pressed while the prompt is open and released after No is the box's:
# the menu stays on the collection's title.
xdotool key x
wait_for_active_title '終了？' >/dev/null || exit 1
import -window root "$shots/1-quit-prompt.png"
xdotool keydown c
xdotool key Escape
wait_for_active_title '右[Z]  ゆびさき横丁  左[C]　　決定[X]' >/dev/null || exit 1
xdotool keyup c
sleep 0.3
[ "$(title_of "$menu")" = '右[Z]  ゆびさき横丁  左[C]　　決定[X]' ] || fail "a C held through the prompt stepped the menu"

# The key at Z's place on a US keyboard is Z on every layout, and so is the
# key labelled Z: on AZERTY they type w and z, on QWERTZ y and z.
if command -v setxkbmap >/dev/null 2>&1; then
    for layout in fr de; do
        setxkbmap "$layout" || fail "no $layout layout"
        place_key=w; [ "$layout" = de ] && place_key=y
        xdotool key "$place_key"  # Z from the collection's title: the last game
        wait_for_active_title '右[Z]  野球のTETU人　１ボタン編  左[C]　　決定[X]' >/dev/null ||
            fail "$place_key at Z's place on $layout did not step the menu back"
        xdotool key z  # the key labelled Z steps back too, so C twice ends on 0
        sleep 0.3
        xdotool key c c
        wait_for_active_title '右[Z]  ゆびさき横丁  左[C]　　決定[X]' >/dev/null || fail "Z and C on $layout"
    done
    setxkbmap us
fi

# A key held through the keyboard's auto-repeat steps the menu once, on release.
xdotool keydown c
sleep 1
xdotool keyup c
wait_for_active_title '右[Z]  HAEタタキ  左[C]　　決定[X]' >/dev/null || exit 1
sleep 0.3
[ "$(title_of "$menu")" = '右[Z]  HAEタタキ  左[C]　　決定[X]' ] || fail "a held C stepped the menu more than once"

xdotool key x  # game 1: its window and its rules box
wait_for_active_title 'ゆびさき横丁' >/dev/null || exit 1
sleep 0.3
import -window root "$shots/2-rules.png"
xdotool key Return

countdown="$(wait_for_active_title_prefix 'Ready?　')" || exit 1
echo "countdown: $countdown"
sleep 0.5
import -window root "$shots/3-countdown.png"

xdotool key alt+F4  # the close box of the game window: back to the menu
wait_for_active_title '右[Z]  HAEタタキ  左[C]　　決定[X]' >/dev/null || exit 1

xdotool key alt+F4  # the menu's close box asks whether to save
wait_for_active_title '終了？' >/dev/null || exit 1
sleep 0.3
import -window root "$shots/4-save-prompt.png"
printf 'changed' >"$records"
xdotool key Return  # Yes, the default button
wait_for_active_title 'スタッフ' >/dev/null || exit 1
xdotool key Return

for _ in $(seq $((wait_seconds * 10))); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end"
wait "$program_pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ "$(grep -c . "$records")" -eq 33 ] || fail "the records were not saved: $(cat "$records")"
echo "passed; screenshots in $shots"
