# children.sh: sourced; signals only for this shell's own children.
# kill_children PID...: each PID that is still a child of this shell is sent
# SIGTERM; the others are left alone. A child that has ended and been waited
# for gives its number back, and on a busy machine (pid_max is often 32768)
# another program soon has it: a cleanup that signals every number it once
# started would end that one.
kill_children() {
    local pid parent
    for pid in "$@"; do
        parent="$(ps -o ppid= -p "$pid" 2>/dev/null)"
        [ "${parent// /}" = "$$" ] && kill "$pid" 2>/dev/null
    done
    return 0
}
