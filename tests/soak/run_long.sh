#!/bin/sh
# run_long.sh: the long soak, 120 virtual hours by default, spread over one seed per core, then what it covered.
# Usage: tests/soak/run_long.sh [HOURS] [FIRST_SEED]    (BUILD=folder to use another build folder)
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
hours=${1:-120}
first_seed=${2:-$(date +%s)}
build=${BUILD:-$top/build-check}
if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=""
    command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
    # shellcheck disable=SC2086
    cmake -S "$top" -B "$build" $generator -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target yubisaki_soak >/dev/null
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
each=$(awk -v h="$hours" -v j="$jobs" 'BEGIN { printf "%.3f", h / j }')
logs=$(mktemp -d)
echo "soak: $hours virtual hours as $jobs runs of $each hours, seeds $first_seed to $((first_seed + jobs - 1))"
pids=""
i=0
while [ $i -lt "$jobs" ]; do
    "$build/tests/soak/yubisaki_soak" --hours "$each" --seed $((first_seed + i)) >"$logs/$i.log" 2>&1 &
    pids="$pids $!"
    i=$((i + 1))
done
failed=0
for pid in $pids; do wait "$pid" || failed=1; done
for log in "$logs"/*.log; do
    if ! grep -q '^soak: seed' "$log"; then cat "$log"; fi
done
# The runs' coverage added up.
cat "$logs"/*.log | awk '
    /^soak: seed/ { for (i = 1; i <= NF; i++) { if ($(i + 1) == "virtual") hours += $i; if ($(i + 1) == "events") events += $i } }
    /^ *[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+  / {
        g = $1; started[g] += $2; finished[g] += $3; broken[g] += $4; long[g] += $5; records[g] += $6
        title = $0; sub(/^ *[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+  /, "", title); titles[g] = title; if (g > n) n = g
    }
    END {
        printf "soak: %.1f virtual hours, %d events in all\n", hours, events
        printf "game   started finished broken-off too-long new-records  title\n"
        for (g = 1; g <= n; g++) printf "%4d %9d %8d %10d %8d %11d  %s\n", g, started[g], finished[g], broken[g], long[g], records[g], titles[g]
    }'
rm -rf "$logs"
if [ "$failed" -ne 0 ]; then echo "soak: FAILED (see above)"; exit 1; fi
echo "soak: passed"
