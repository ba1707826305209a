# stall_probe.sh: sourced; a 900 ms stall of a program whose game clock is running, made from outside.
# stall_probe PID READ: READ is a command that prints the caption with the
# clock ("残り時間 9.3   現在 0"). The program is stopped for 900 ms, then the
# clock's first change after the stall is read. Every front end stands the
# game still for a stall that long, so the clock goes on from where it stood:
# its first change is a tick or two down, never the nine ticks the stall
# lasted. Prints what it saw; returns 1 when the clock did otherwise.
stall_clock_of() { sed -n 's/.*残り時間 \([0-9]*\)\.\([0-9]\).*/\1\2/p' <<<"$1"; }

stall_probe() {
    local pid="$1" read="$2" before after=""
    kill -STOP "$pid" || return 1
    sleep 0.3 # what was on its way to the screen lands
    before="$(stall_clock_of "$($read)")"
    sleep 0.6
    kill -CONT "$pid"
    [ -n "$before" ] || { echo "stall: no clock on show when the program stopped"; return 1; }
    for _ in $(seq 500); do
        after="$(stall_clock_of "$($read)")"
        [ -n "$after" ] && [ "$after" != "$before" ] && break
        sleep 0.02
    done
    echo "stall: the clock stood at $((10#$before / 10)).$((10#$before % 10)) through 900 ms;" \
        "its first change after: ${after:+$((10#$after / 10)).$((10#$after % 10))}"
    [ -n "$after" ] && [ "$after" != "$before" ] || { echo "stall: the clock did not go on"; return 1; }
    local fell=$((10#$before - 10#$after))
    # A slow reader may miss a tick of the ones that follow; a burst would show nine at once.
    [ "$fell" -ge 1 ] && [ "$fell" -le 3 ] || { echo "stall: the clock fell by $fell ticks at once"; return 1; }
}
