#!/usr/bin/env python3
"""no_file_calls.py BENCH: the benchmarks on the null platform never touch the file system.

Runs every tick and keystroke benchmark briefly under strace, watching the
calls that name a path and those that flush, lock or cut a file. None may
name the null platform's records folder, none may flush, lock or cut; and
the games played must have ended and kept their history, in memory, so the
run did reach the file calls it is meant to keep off the disk.
Exit 0 passed, 1 failed, 77 skipped (no strace).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

RECORDS_FOLDER = "yubisaki-null-platform"
WRITES_TO_DISK = ("fsync(", "fdatasync(", "flock(", "ftruncate(", "sync_file_range(", "rename", "unlink", "mkdir")


def main():
    bench = sys.argv[1]
    if shutil.which("strace") is None:
        print("SKIP: strace is not installed")
        return 77
    with tempfile.TemporaryDirectory() as work:
        calls = os.path.join(work, "calls")
        run = subprocess.run(
            ["strace", "-f", "-qq", "--seccomp-bpf", "-o", calls,
             "-e", "trace=%file,fsync,fdatasync,flock,ftruncate,sync_file_range",
             bench, "--benchmark_filter=^(tick|key)/", "--benchmark_min_time=0.01", "--benchmark_format=json"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=240)
        if run.returncode != 0:
            print(run.stderr)
            print(f"FAIL: the benchmarks ended with {run.returncode}")
            return 1
        with open(calls, encoding="utf-8", errors="replace") as log:
            lines = log.read().splitlines()

    if not any("execve(" in line and os.path.basename(bench) in line for line in lines):
        print("FAIL: strace saw no start of the benchmarks; the watch proves nothing")
        return 1
    # A call of the system on a path of the null platform: it reached the disk.
    faults = [line for line in lines if RECORDS_FOLDER in line]
    # A flush, lock or rename anywhere: the history's append or the records' save.
    faults += [line for line in lines if any(call in line.split(" ", 1)[-1][:24] for call in WRITES_TO_DISK)]
    for line in faults[:20]:
        print("file call:", line)
    if faults:
        print(f"FAIL: {len(faults)} file calls of the system under the null platform")
        return 1

    results = json.loads(run.stdout)["benchmarks"]
    kept = sum(result.get("history lines", 0) for result in results)
    if kept == 0:
        print("FAIL: no game ended and kept its history; the file calls were never asked for")
        return 1
    print(f"{len(results)} benchmarks, {kept:.0f} history lines kept in memory, no file call of the system")
    return 0


if __name__ == "__main__":
    sys.exit(main())
