# stall_probe.sh: sourced; a 900 ms stall of a program whose game clock is running, made from outside.
# stall_probe PID READ: READ is a command that prints the caption with the
# clock ("残り時間 9.3   現在 0"). The program is stopped for 900 ms, then the
# clock's first change after the stall is read. Every front end stands the
# game still for a stall that long, so the clock goes on from where it stood:
# by the time its first change is read it has fallen by no more ticks than
# fit in the time since the program went on, never by the nine the stall
# lasted.
#
# What the screen shows lags the program on a loaded machine, so where the
# clock stood is pinned from both sides. The stop comes just after a change
# of the clock is seen: a program draws once it has delivered every tick
# then due, so only the ticks due since the look before can be waiting at
# the stop, and they count as fitting too. And the clock is read all through
# the stop, the last reading kept: what the program sent just before it
# stopped may reach the screen late. Prints what it saw; returns 1 when the
# clock did otherwise.
stall_clock_of() { sed -n 's/.*残り時間 \([0-9]*\)\.\([0-9]\).*/\1\2/p' <<<"$1"; }
stall_now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
stall_tenths() { echo "$(($1 / 10)).$(($1 % 10))"; }

stall_probe() {
    local pid="$1" read="$2" before="" reading after="" looked looked_before changed="" stopped continued seen
    looked="$(stall_now_ms)"
    before="$(stall_clock_of "$($read)")"
    local watched="$looked"
    while [ "$((looked - watched))" -lt 5000 ]; do
        looked_before="$looked" looked="$(stall_now_ms)"
        reading="$(stall_clock_of "$($read)")"
        [ -n "$reading" ] && [ -n "$before" ] && [ "$reading" != "$before" ] && changed=1
        before="$reading"
        [ -n "$changed" ] && break
    done
    kill -STOP "$pid" || return 1
    stopped="$(stall_now_ms)"
    while [ "$(($(stall_now_ms) - stopped))" -lt 900 ]; do
        reading="$(stall_clock_of "$($read)")"
        [ -n "$reading" ] && before="$reading"
        sleep 0.05
    done
    continued="$(stall_now_ms)"
    kill -CONT "$pid"
    [ -n "$changed" ] || { echo "stall: the clock did not run before the stop"; return 1; }
    before=$((10#$before))
    for _ in $(seq 500); do
        after="$(stall_clock_of "$($read)")"
        seen="$(stall_now_ms)"
        [ -n "$after" ] && [ "$((10#$after))" -ne "$before" ] && break
        sleep 0.02
    done
    [ -n "$after" ] && [ "$((10#$after))" -ne "$before" ] || { echo "stall: the clock did not go on"; return 1; }
    after=$((10#$after))
    local fell=$((before - after)) waiting=$(((stopped - looked_before) / 100 + 1))
    local fit=$(((seen - continued + 1) / 100 + 1 + waiting))
    echo "stall: the clock stood at $(stall_tenths "$before") through 900 ms, stopped $((stopped - looked_before)) ms" \
        "after a look; its first change, read $((seen - continued)) ms after, $(stall_tenths "$after"):" \
        "$fell ticks, at most $fit fit"
    [ "$fell" -ge 1 ] && [ "$fell" -le "$fit" ] || { echo "stall: the clock ran on through the stall"; return 1; }
}
