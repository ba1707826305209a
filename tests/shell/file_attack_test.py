#!/usr/bin/env python3
"""file_attack_test.py: an append, a compaction and a save, killed at each of their system calls in turn and
failed at each in turn (EIO, injected by strace); the file is always the old one or the new one, whole, and
what the operation reported matches it.

Usage: file_attack_test.py ATTACK_PROGRAM
Exit 0 passed, 1 failed, 77 skipped (no strace).
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

attacker = sys.argv[1]
failures = []
CALL = re.compile(r"^(?:\[pid +\d+\] )?([a-z_0-9]+)\(")
NOT_INJECTABLE = {"exit", "exit_group", "rt_sigreturn", "restart_syscall"}


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def history_line(game, result, replay="", record=False):
    line = {"v": 1, "when": "2025-06-01T10:00:00", "game": game, "result": str(result), "record": record,
            "before": "0"}
    if replay:
        line["replay"] = replay
    return json.dumps(line, ensure_ascii=False, separators=(",", ":")) + "\n"


def run(operation, path, injection=None):
    """The operation under strace; its report, or None when it was killed."""
    command = ["strace", "-qq", "-o", "/dev/null"]
    if injection:
        command += ["-e", "inject=" + injection]
    completed = subprocess.run(command + [attacker, operation, path], capture_output=True, text=True, timeout=60)
    if completed.returncode < 0 or "+++ killed" in completed.stderr or not completed.stdout:
        return None
    return completed.stdout.strip()


def calls_of(operation, path):
    """Each system call the operation makes, as (name, its number among the calls of that name so far)."""
    trace = path + ".trace"
    subprocess.run(["strace", "-qq", "-o", trace, attacker, operation, path], capture_output=True, timeout=60,
                   check=True)
    seen = {}
    calls = []
    begun = False
    for line in open(trace, encoding="utf-8", errors="replace"):
        match = CALL.match(line)
        if not match:
            continue
        name = match.group(1)
        seen[name] = seen.get(name, 0) + 1
        if not begun:
            begun = name == "write" and "begins" in line
            continue
        if name == "write" and line.startswith("write(1,"):
            break  # the report: the operation is over
        if name not in NOT_INJECTABLE:
            calls.append((name, seen[name]))
    os.remove(trace)
    return calls


def leftovers(folder, name):
    return sorted(entry for entry in os.listdir(folder) if entry.startswith(name + ".tmp-"))


def attack(operation, folder, name, before, after, failed_may_leave_after=False):
    """`before`: the file's bytes first; `after`: what the operation makes of them when nothing goes wrong."""
    path = os.path.join(folder, name)

    def reset():
        for entry in os.listdir(folder):
            os.remove(os.path.join(folder, entry))
        with open(path, "wb") as file:
            file.write(before)

    reset()
    calls = calls_of(operation, path)
    check(len(calls) > 5, f"{operation}: the calls were traced: {calls}")
    reset()
    check(run(operation, path) == "done", f"{operation} works when nothing goes wrong")
    check(open(path, "rb").read() == after, f"{operation}: the file it makes")
    for name_of_call, number in calls:
        for fault in ("signal=KILL", "error=EIO"):
            reset()
            reported = run(operation, path, f"{name_of_call}:{fault}:when={number}")
            now = open(path, "rb").read() if os.path.exists(path) else None
            where = f"{operation}, {fault} at {name_of_call} #{number}: reported {reported!r}"
            check(now in (before, after), f"{where}: the file is the old one or the new one")
            if reported == "done":
                check(now == after, f"{where}: done, so the file is the new one")
            elif reported is not None and reported.startswith("failed"):
                check(now == before or (failed_may_leave_after and now == after),
                      f"{where}: failed, so the file is the old one")
            if reported is not None:
                check(leftovers(folder, name) == [], f"{where}: no temporary file left: {leftovers(folder, name)}")
    print(f"ok: {operation}, {len(calls)} system calls, each killed and failed")


if shutil.which("strace") is None:
    print("SKIP: strace is not installed")
    sys.exit(77)
folder = tempfile.mkdtemp(prefix="yubisaki-attack-")
try:
    history = "ゆびさき履歴.jsonl"
    text = "".join(history_line(3, n) for n in range(5))
    added = history_line(8, 12, "up c\ntick 5\nup x\n", True)
    attack("append", folder, history, text.encode(), (text + added).encode())
    torn = text + history_line(4, 4)[:30]
    attack("append", folder, history, torn.encode(), (torn + "\n" + added).encode())

    old = "".join(history_line(1, n, "tick\n" * 300) for n in range(40))
    recent = "".join(history_line(1, n, "tick\n" * 300) for n in range(40, 60))
    compacted = "".join(history_line(1, n) for n in range(40)) + recent
    # A failure past the rename (the folder's flush) leaves the compacted file, which loses nothing.
    attack("compact", folder, history, (old + recent).encode(), compacted.encode(), failed_may_leave_after=True)

    records = "ゆびさき帳 .Txt"
    attack("save", folder, records, "".join(f"{game}\r\n" for game in range(1, 34)).encode(),
           "".join(f"{game * 3}\r\n" for game in range(1, 34)).encode(), failed_may_leave_after=True)
finally:
    shutil.rmtree(folder, ignore_errors=True)
print("PASS" if not failures else f"{len(failures)} failed")
sys.exit(1 if failures else 0)
