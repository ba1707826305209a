#!/usr/bin/env bash
# sizes_on_screen.sh: the menu bar, a game's bar and the board window on screens of several sizes and scales, under Xvfb and openbox.
# Usage: sizes_on_screen.sh PROGRAM SCREENSHOT_FOLDER. Exit 77 when a tool is missing.
set -uo pipefail
program="$1" shots="$2"
for tool in Xvfb openbox xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/x_session.sh"
mkdir -p "$shots"
work="$(mktemp -d)"
program_pid=""
trap '[ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null; stop_x_session; rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

fail() {
    echo "FAILED ($case_name): $*" >&2
    # What the window manager shows, and the program's own words.
    echo "focused: $(xdotool getwindowfocus 2>/dev/null) $(title_of "$(xdotool getwindowfocus 2>/dev/null)")" >&2
    for window in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        echo "  window $window: $(title_of "$window"), frame $(frame_of "$window")," \
            "$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null)" >&2
    done
    [ -s "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" | tail -n 20 >&2
    # Every window there is, shown or not.
    command -v xwininfo >/dev/null 2>&1 && xwininfo -root -tree 2>/dev/null | grep -F '"' | sed 's/^/  window: /' | head -n 20 >&2
    command -v import >/dev/null 2>&1 && import -window root "$shots/failure-$case_name.png" 2>/dev/null
    exit 1
}
title_of() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
# The visible window titled exactly $1 (with the focus, when $2 is "focused"), looked for
# $3 times (every 0.1 s; 300 by default, as a loaded machine can take seconds to map a window).
find_window() {
    local window
    for _ in $(seq "${3:-300}"); do
        for window in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
            [ "$(title_of "$window")" = "$1" ] || continue
            [ "${2:-}" = focused ] && [ "$(xdotool getwindowfocus 2>/dev/null)" != "$window" ] && continue
            echo "$window"
            return 0
        done
        sleep 0.1
    done
    return 1
}
window_titled() { find_window "$1" "${2:-}" || fail "no window titled '$1'"; }
# left top right bottom of a window with the frame the window manager drew around it.
frame_of() {
    local x y width height extents
    x=$(xwininfo -id "$1" | sed -n 's/^  Absolute upper-left X: *//p')
    y=$(xwininfo -id "$1" | sed -n 's/^  Absolute upper-left Y: *//p')
    width=$(xwininfo -id "$1" | sed -n 's/^  Width: *//p')
    height=$(xwininfo -id "$1" | sed -n 's/^  Height: *//p')
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^.* = //p' | tr -d ' ')
    IFS=, read -r el er et eb <<<"${extents:-0,0,0,0}"
    echo "$((x - el)) $((y - et)) $((x + width + er)) $((y + height + eb))"
}
on_screen() { # on_screen WHAT LEFT TOP RIGHT BOTTOM
    [ "$2" -ge 0 ] && [ "$3" -ge 0 ] && [ "$4" -le "$screen_width" ] && [ "$5" -le "$screen_height" ] ||
        fail "$1 $2,$3-$4,$5 reaches off the ${screen_width}x$screen_height screen"
}
menu() { printf '右[Z]  %s  左[C]　　決定[X]' "$1"; }
# settled WINDOW: waits until the window manager has framed the window and its frame
# stays put for 0.3 s (30 s at most: a loaded machine frames late), then prints the frame.
settled() {
    local before="" now
    for _ in $(seq 100); do
        if xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; then
            now="$(frame_of "$1")"
            [ "$now" = "$before" ] && { echo "$now"; return 0; }
            before="$now"
        fi
        sleep 0.3
    done
    frame_of "$1"
}
# The game's clock running: its bar's title is past the countdown.
wait_playing() {
    local shown
    for _ in $(seq 300); do
        shown="$(title_of "$1")"
        [ -n "$shown" ] && [ "$shown" != "$2" ] && [[ "$shown" != "Ready?"* ]] && return 0
        sleep 0.1
    done
    fail "the game's countdown did not end (its bar shows '$shown')"
}

# try NAME WIDTH HEIGHT SCALE: one screen, from the menu to the board and a game.
try() {
    case_name="$1" screen_width="$2" screen_height="$3"
    start_x_session "$work" openbox "${2}x${3}x24" || fail "no X session"
    rm -f "$work/records.txt"
    QT_SCALE_FACTOR="$4" "$program" --ui desktop --records "$work/records.txt" >"$work/program.log" 2>&1 &
    program_pid=$!
    local menu_window board game
    menu_window=$(window_titled "$(menu ゆびさき横丁)" focused) || exit 1
    read -r ml mt mr mb < <(settled "$menu_window")
    on_screen "the menu bar" "$ml" "$mt" "$mr" "$mb"

    # The board: on the screen, clear of the menu bar, as large as the part of the screen beside it.
    # A key sent in the moment the window manager hands the focus over can miss the menu: F1 again
    # while no board has come (F1 only ever opens it).
    local board_title="ゆびさき横丁　記録ボード（Escで閉じる）"
    for _ in 1 2 3; do
        xdotool key F1
        board=$(find_window "$board_title" focused 50) && break
    done
    [ -n "$board" ] || board=$(window_titled "$board_title" focused) || exit 1
    # The window manager frames it, and may frame it again: its place once it is clear and on the
    # screen, or as it stands after 5 s.
    for _ in $(seq 50); do
        sleep 0.1
        read -r bl bt br bb < <(frame_of "$board")
        { [ "$br" -le "$ml" ] || [ "$bl" -ge "$mr" ] || [ "$bb" -le "$mt" ] || [ "$bt" -ge "$mb" ]; } &&
            [ "$bl" -ge 0 ] && [ "$bt" -ge 0 ] && [ "$br" -le "$screen_width" ] && [ "$bb" -le "$screen_height" ] && break
    done
    on_screen "the board" "$bl" "$bt" "$br" "$bb"
    [ "$br" -le "$ml" ] || [ "$bl" -ge "$mr" ] || [ "$bb" -le "$mt" ] || [ "$bt" -ge "$mb" ] ||
        fail "the board $bl,$bt-$br,$bb covers the menu bar $ml,$mt-$mr,$mb"
    local room=$(((bb - bt) * (br - bl)))
    [ "$room" -ge $((screen_width * screen_height / 3)) ] ||
        fail "the board takes $((br - bl))x$((bb - bt)), less than a third of the screen"
    import -window root "$shots/$case_name-board.png" 2>/dev/null
    echo "ok ($case_name): board $bl,$bt-$br,$bb beside the menu bar $ml,$mt-$mr,$mb"
    xdotool key Escape
    window_titled "$(menu ゆびさき横丁)" focused >/dev/null || exit 1

    # Game 1: its bar opens where the menu was, shows the game's title behind
    # the rules box, and keeps its width through play.
    xdotool key c
    window_titled "$(menu HAEタタキ)" focused >/dev/null || exit 1
    xdotool key x
    window_titled "ゆびさき横丁" focused >/dev/null || exit 1  # the rules box
    game=$(window_titled "HAEタタキ") || exit 1
    read -r gl gt gr gb < <(settled "$game")
    import -window root "$shots/$case_name-rules.png" 2>/dev/null
    [ "$gl $gt" = "$ml $mt" ] || fail "the game's bar opened at $gl,$gt, the menu was at $ml,$mt"
    on_screen "the game's bar" "$gl" "$gt" "$gr" "$gb"
    xdotool key Return
    wait_playing "$game" HAEタタキ
    for _ in $(seq 15); do xdotool key z x c; done
    sleep 0.3
    read -r pl pt pr pb < <(frame_of "$game")
    [ "$pl $pt $pr" = "$gl $gt $gr" ] || fail "the game's bar went from $gl,$gt-$gr to $pl,$pt-$pr in play"
    import -window root "$shots/$case_name-play.png" 2>/dev/null
    echo "ok ($case_name): the game's bar opened where the menu was and kept its place and width"
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=""
    stop_x_session
    x_session_pids=()
}

try small 1024 768 1
try large 1920 1080 1
try small-scaled 1024 768 2
echo "passed; screenshots in $shots"
