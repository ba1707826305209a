# wine_session.sh: sourced by the Wine tests: a display of their own with a window manager, a Wine prefix
# started, the visible windows read by title, waits for a focused window, and keys typed on it. The caller
# defines fail, the array pids (killed at exit) and the folder work, and sets the trap: trap cleanup EXIT.

. "$(dirname "${BASH_SOURCE[0]}")/../support/children.sh"

# At exit: Wine's server, the display and the window manager stopped, the work folder removed.
cleanup() {
    wineserver -k >/dev/null 2>&1
    kill_children "${pids[@]}"
    wait 2>/dev/null
    rm -rf "$work"
}

# A display of our own: -displayfd picks a free number, so parallel runs
# never share one. The first start of a prefix takes a while; it is done
# before the clock of a game matters.
start_wine_session() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    # Waits of 30 s: at the start of a full parallel run a loaded machine has taken more than 10.
    for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
    export DISPLAY=":$(head -n1 "$work/display")"
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    # The window manager gives the focus to the windows the waits look for: it is up before the first.
    for _ in $(seq 300); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { cat "$work/openbox.log"; fail "openbox did not start"; }
    timeout 120 wineboot -i >/dev/null 2>&1 || echo "note: wineboot did not finish cleanly"
}

# The visible windows, one per line: the X window id, a tab, the title.
windows() {
    xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r window; do
        xprop -id "$window" _NET_WM_NAME 2>/dev/null |
            sed -n "s/^_NET_WM_NAME(UTF8_STRING) = \"\(.*\)\"\$/$window\t\1/p"
    done
}
titles() { windows | cut -f2-; }

# wait_for MODE TEXT SECONDS: a visible window titled exactly TEXT (MODE is)
# or starting with it (MODE starts) that has the keyboard focus, so that the
# keys sent next reach it and not the window it came after. Sets found (the
# title) and found_id. SECONDS is what an idle machine needs; the wait is
# never under wait_room.
wait_room=30  # a loaded machine has taken more than 5 s to show a box and focus it
wait_for() {
    local mode="$1" text="$2" seconds="$3" id title focus deadline
    [ "$seconds" -ge "$wait_room" ] || seconds="$wait_room"
    # In milliseconds: bash's SECONDS counts whole seconds, which took up to one off the wait.
    deadline=$((${EPOCHREALTIME/./} / 1000 + seconds * 1000))
    while [ "$((${EPOCHREALTIME/./} / 1000))" -lt "$deadline" ]; do
        focus="$(xdotool getwindowfocus 2>/dev/null)"
        while IFS=$'\t' read -r id title; do
            [ "$id" = "$focus" ] || continue
            if [ "$mode" = is ] && [ "$title" = "$text" ] || { [ "$mode" = starts ] && [ "${title#"$text"}" != "$title" ]; }; then
                found="$title"; found_id="$id"; return 0
            fi
        done < <(windows)
        sleep 0.1
    done
    fail "no focused window titled '$text' within $seconds s"
}
# wait_ended PID SECONDS: true once the process PID has ended; false when it
# still runs after SECONDS, and wait_room at least.
wait_ended() {
    local seconds="$2"
    [ "$seconds" -ge "$wait_room" ] || seconds="$wait_room"
    local deadline=$((${EPOCHREALTIME/./} / 1000 + seconds * 1000))
    while kill -0 "$1" 2>/dev/null; do
        [ "$((${EPOCHREALTIME/./} / 1000))" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
# press KEY [TIMES]: typed by name on the focused window.
press() {
    for _ in $(seq "${2:-1}"); do xdotool key "$1"; sleep 0.12; done
}
# The menu's caption with TITLE chosen.
menu() { printf '右[Z]  %s  左[C]　　決定[X]' "$1"; }
