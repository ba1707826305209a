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
# libFuzzer's own timeout is wall time and only a backstop: the headless
# fuzzer times each command in processor time, which a loaded machine does
# not stretch.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
exec "$fuzzer" "$@" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/"
