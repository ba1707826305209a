#!/usr/bin/env bash
# xterm_screens.sh: plays the terminal front end in a real xterm under Xvfb, with and without
# -cjk_width, at several sizes, and leaves screenshots to be looked at in OUTPUT.
# Usage: xterm_screens.sh BINARY OUTPUT
set -euo pipefail
binary="$(realpath "$1")"
output="$2"
mkdir -p "$output"
work="$(mktemp -d)"
trap 'kill $openbox $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1900x1100x24 -nolisten tcp &
xvfb=$!
export DISPLAY="$display"
sleep 1
openbox &  # gives the xterm the keyboard focus
openbox=$!
sleep 1

shot() { import -display "$display" -window root "$output/$1.png"; }
keys() { for key in "$@"; do xdotool key --delay 60 "$key"; sleep 0.15; done; }

for width in ${WIDTHS:-narrow cjk}; do
    cjk=()
    [ "$width" = cjk ] && cjk=(-cjk_width)
    for size in ${SIZES:-80x24 60x20 40x12 20x6 200x60}; do
        xterm "${cjk[@]}" -fa "DejaVu Sans Mono" -fd "IPAGothic" -fs 10 -geometry "$size+0+0" -bg white -fg black \
              -xrm 'XTerm*allowWindowOps: true' \
              -e sh -c "stty -a > $work/before-$width-$size; LANG=C.UTF-8 '$binary' --ui terminal --records $work/r.txt; stty -a > $work/after-$width-$size" &
        sleep 1.5
        xdotool search --sync --class xterm windowactivate --sync >/dev/null 2>&1 || true
        keys c c c c c c c  # game 7, whose caption has an ambiguous "×"
        shot "$width-$size-menu"
        keys x
        sleep 0.3
        shot "$width-$size-rules"
        keys Return
        sleep 4.5
        shot "$width-$size-game7"
        keys Escape
        sleep 0.3
        keys ctrl+c
        sleep 0.3
        shot "$width-$size-question"
        keys n
        sleep 0.3
        keys Return
        sleep 1
        if ! cmp -s "$work/before-$width-$size" "$work/after-$width-$size"; then
            echo "stty -a differs after the program ended ($width, $size)" >&2
            diff "$work/before-$width-$size" "$work/after-$width-$size" >&2 || true
            exit 1
        fi
    done
done
echo "screenshots in $output"
