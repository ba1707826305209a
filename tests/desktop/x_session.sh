# x_session.sh: sourced; starts Xvfb with a window manager on a display of its own.
# start_x_session WORK_FOLDER WINDOW_MANAGER [SCREEN]: exports DISPLAY; the
# pids to stop go into the array x_session_pids. Returns 1 when it fails.
x_session_pids=()
. "$(dirname "${BASH_SOURCE[0]}")/../support/children.sh"

# Three tries, each on a display of its own: in a full parallel run a window
# manager once could not open the display that Xvfb had just named.
start_x_session() {
    local try
    for try in 1 2 3; do
        x_session_try "$@" && return 0
        echo "x session: try $try failed; Xvfb said:" >&2
        [ -s "$1/xvfb.log" ] && sed 's/^/  /' "$1/xvfb.log" | tail -n 20 >&2
        stop_x_session
        x_session_pids=()
    done
    return 1
}

x_session_try() {
    local work="$1" manager="$2" screen="${3:-1024x768x24}"
    # -displayfd picks a free display and writes its number. The file of a
    # session before is removed first: the redirection below empties it only
    # once the background job runs, and the wait could read the old number.
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    x_session_pids+=($!)
    # Waits of 30 s: at the start of a full parallel run a loaded machine has taken more than 10.
    for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { x_session_said "Xvfb gave no display" "$work/xvfb.log"; return 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
    case "$manager" in
        # xfwm4 reads its settings over a session bus.
        xfwm4) dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >"$work/$manager.log" 2>&1 & ;;
        *) "$manager" >"$work/$manager.log" 2>&1 & ;;
    esac
    x_session_pids+=($!)
    for _ in $(seq 300); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0; sleep 0.1; done
    x_session_said "$manager did not start on $DISPLAY" "$work/$manager.log"
    return 1
}

# Why a session did not start, with its log, for the test's output.
x_session_said() {
    echo "x session: $1" >&2
    [ -s "$2" ] && sed 's/^/  /' "$2" | tail -n 20 >&2
}

stop_x_session() {
    kill_children "${x_session_pids[@]}"
    wait 2>/dev/null
}
