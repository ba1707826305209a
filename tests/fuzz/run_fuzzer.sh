#!/bin/sh
# run_fuzzer.sh: replays the seeds and the kept crashes of one fuzzer, then fuzzes it for a bounded time.
# Usage: run_fuzzer.sh FUZZER FUZZ_FOLDER WORK_FOLDER SECONDS
set -eu
fuzzer=$1 folder=$2 work=$3 seconds=$4
name=$(basename "$fuzzer")
# New inputs go to the work folder; the committed folders are only read.
mkdir -p "$work/corpus" "$work/artifacts"
set -- "$work/corpus" "$folder/corpus/$name"
[ -d "$folder/regressions/$name" ] && set -- "$@" "$folder/regressions/$name"
[ -f "$folder/$name.dict" ] && set -- "$@" "-dict=$folder/$name.dict"
# Hangs are caught in processor time, which a loaded machine does not
# stretch: each input by the watchdog linked into every fuzzer, each command
# of the headless fuzzer by the fuzzer itself. libFuzzer's own timeout counts
# wall time and is off; an input that waits for ever without working ends at
# ctest's limit.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
exec "$fuzzer" "$@" -max_total_time="$seconds" -timeout=0 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/"
