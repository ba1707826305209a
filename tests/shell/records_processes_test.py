#!/usr/bin/env python3
"""records_processes_test.py: copies of the real program saving to one records file, and save faults injected by strace.

Usage: records_processes_test.py PROGRAM copies|starts|kills|stopped|faults
Exit 0 passed, 1 failed, 77 skipped (faults without strace).
"""
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

program, mode = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


class Copy:
    """One copy of the program in headless mode, driven command by command."""

    def __init__(self, records, wrapper=()):
        self.process = subprocess.Popen([*wrapper, program, "--ui", "headless", "--records", records],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, encoding="utf-8")
        self.events = []
        self.sync("started")

    def send(self, text):
        self.process.stdin.write(text)
        self.process.stdin.flush()

    def sync(self, name, seconds=60):
        """Until the program answers sync `name`; one that has not within `seconds` is ended and told of."""
        self.send(f"sync {name}\n")
        silent = threading.Timer(seconds, self.process.kill)
        silent.start()
        try:
            for line in self.process.stdout:
                event = json.loads(line)
                self.events.append(event)
                if event["ev"] == "sync" and event["id"] == name:
                    return
        finally:
            silent.cancel()
        self.process.wait()
        raise RuntimeError(f"the program ended (status {self.process.returncode}) before sync {name}, "
                           f"{seconds} s at most; it told: {self.events}")

    def records(self):
        self.send("state\n")
        self.sync("state")
        return [event for event in self.events if event["ev"] == "state"][-1]["Records"]

    def play_game_8(self, hits):
        """From the menu's first position: game 8 counts the X presses of ten seconds."""
        self.send("key C\n" * 8 + "key X\nwait 3100\n" + "key X\n" * hits + "wait 11000\n")

    def play_game_18(self, milliseconds):
        """From game 8's position: game 18 counts how far from thirty seconds X comes."""
        self.send("key C\n" * 10 + f"key X\nwait 3100\nwait {milliseconds}\nkey X\nwait 2000\n")

    def quit(self):
        self.send("close\nyes\n")

    def finish(self, seconds=20):
        out, _ = self.process.communicate(timeout=seconds)
        self.events += [json.loads(line) for line in out.splitlines()]
        return [event["op"] for event in self.events if event["ev"] == "records"]


def records_on_disk(path):
    with open(path, "rb") as file:
        text = file.read().decode()
    lines = text.split("\r\n")
    check(len(lines) == 34 and lines[-1] == "", f"the records file is 33 lines ended by CR LF: {text!r}")
    return lines[:-1]


def temporaries_left(folder, name):
    return [entry for entry in os.listdir(folder) if entry != name and entry.startswith(name)]


def two_copies(records, first, second, wrapper=(), pause=0.0):
    """Both load, each plays games 8 (higher is better) and 18 (lower is better), first saves, then second."""
    copies = {"A": Copy(records, wrapper if first == "A" else ()), "B": Copy(records)}
    for copy in copies.values():
        copy.play_game_8(random.randint(1, 25))
        copy.play_game_18(random.choice(range(30500, 34000, 100)))
        copy.sync("played")
    expected8 = max(int(copy.records()[7]) for copy in copies.values())
    expected18 = min(float(copy.records()[17]) for copy in copies.values())
    copies[first].quit()
    time.sleep(pause)
    copies[second].quit()
    for name in (first, second):
        check(copies[name].finish()[-1] == "saved", f"copy {name} says saved")
    lines = records_on_disk(records)
    check(int(lines[7]) == expected8, f"game 8 keeps the better {expected8}, the file has {lines[7]}")
    check(float(lines[17]) == expected18, f"game 18 keeps the better {expected18}, the file has {lines[17]}")


def test_copies(folder):
    records = os.path.join(folder, "ゆびさき帳 .Txt")
    Copy(records).finish()  # creates the defaults
    for round_number in range(8):
        first, second = ("A", "B") if round_number % 2 == 0 else ("B", "A")
        two_copies(records, first, second)
    check(temporaries_left(folder, "ゆびさき帳 .Txt") == [], "no temporary file is left")


def start_at_once(records, count):
    """`count` copies started together on a folder with no records file; the records events of each."""
    copies = [subprocess.Popen([program, "--ui", "headless", "--records", records], stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, encoding="utf-8")
              for _ in range(count)]
    ops = []
    for copy in copies:
        out, _ = copy.communicate(timeout=60)
        ops.append([(event["op"], event.get("detail", "")) for event in map(json.loads, out.splitlines())
                    if event["ev"] == "records"])
    return ops


def test_starts(folder):
    """Eight copies starting at once where no records file is yet: one creates it, the others load it."""
    records = os.path.join(folder, "ゆびさき帳 .Txt")
    for round_number in range(150):
        if os.path.exists(records):
            os.remove(records)
        ops = start_at_once(records, 8)
        created = sum(1 for events in ops if [op for op, _ in events] == ["created"])
        loaded = sum(1 for events in ops if [op for op, _ in events] == ["loaded"])
        check(created == 1 and created + loaded == 8, f"round {round_number}: one creates, the rest load: {ops}")
    check(temporaries_left(folder, "ゆびさき帳 .Txt") == [], "no temporary file is left")


def test_kills(folder):
    """Eight copies saving at once, some of them killed midway: the file is whole and keeps every save that was told."""
    records = os.path.join(folder, "ゆびさき帳 .Txt")
    history = os.path.join(folder, "ゆびさき履歴.jsonl")
    Copy(records).finish()
    best = 0
    for round_number in range(10):
        copies = [Copy(records) for _ in range(8)]
        hits = [random.randint(1, 40) for _ in copies]
        for copy, count in zip(copies, hits):
            copy.play_game_8(count)
            copy.sync("played")
        doomed = set(random.sample(range(8), 3))
        for copy in copies:
            copy.quit()
        for at in doomed:
            time.sleep(random.uniform(0, 0.01))
            copies[at].process.kill()
        saved = []
        for at, copy in enumerate(copies):
            if at in doomed:
                copy.process.wait(timeout=20)
                continue
            ops = copy.finish()
            check(ops[-1] == "saved", f"round {round_number}: a copy that was not killed saved: {ops}")
            saved.append(hits[at])
        lines = records_on_disk(records)
        best = max([best] + saved)
        check(best <= int(lines[7]) <= max([best] + hits),
              f"round {round_number}: game 8 keeps every told save: {lines[7]}, saved {saved}, played {hits}")
        best = int(lines[7])
    kept = [json.loads(line) for line in open(history, encoding="utf-8").read().splitlines() if line.strip()]
    check(len(kept) >= 10 * 5, f"the history keeps the games of every copy that ended: {len(kept)}")


def stopped_holder(path):
    """A process that locks `path` and stops itself, as a copy in a debugger would; returns it once stopped."""
    holder = subprocess.Popen([sys.executable, "-c",
                               "import fcntl, os, signal, sys\n"
                               "f = open(sys.argv[1], 'a')\n"
                               "fcntl.flock(f, fcntl.LOCK_EX)\n"
                               "os.kill(os.getpid(), signal.SIGSTOP)\n", path])
    deadline = time.monotonic() + 60
    while holder.poll() is None and time.monotonic() < deadline:
        with open(f"/proc/{holder.pid}/stat") as stat:
            if stat.read().rsplit(")", 1)[1].split()[0] == "T":
                return holder
        time.sleep(0.01)
    holder.kill()
    raise RuntimeError(f"the holder of {path} did not lock it and stop within 60 s (status {holder.wait()})")


def test_stopped(folder):
    """A stopped copy holding the locks holds a save and an append up a few seconds, then each says why."""
    records = os.path.join(folder, "ゆびさき帳 .Txt")
    history = os.path.join(folder, "ゆびさき履歴.jsonl")
    Copy(records).finish()
    copy = Copy(records)
    holders = [stopped_holder(records), stopped_holder(history + ".lock")]
    started = time.monotonic()
    copy.play_game_8(5)
    copy.quit()
    copy.sync("held")
    waited = time.monotonic() - started
    boxes = [event["text"] for event in copy.events if event["ev"] == "box"]
    check(any("遊んだ記録を履歴に残せませんでした。" in text and "ゆびさき横丁がファイルを使ったまま" in text
              for text in boxes), f"the append says why: {boxes}")
    check(any("記録を保存できませんでした。" in text and "ゆびさき横丁がファイルを使ったまま" in text for text in boxes),
          f"the save says why: {boxes}")
    check(waited < 30, f"a few seconds each, not for ever: {waited:.1f} s")
    for holder in holders:
        holder.kill()
        holder.wait()
    copy.quit()
    check(copy.finish()[-2:] == ["failed", "saved"], "saved once the lock is free")
    check(int(records_on_disk(records)[7]) == 5, "the record is kept")


def strace(*injections):
    wrapper = ["strace", "-f", "-qq", "-o", "/dev/null"]
    for injection in injections:
        wrapper += ["-e", injection]
    return wrapper


def test_faults(folder):
    records = os.path.join(folder, "ゆびさき帳 .Txt")
    name = os.path.basename(records)

    # The first save's rename held back until the second copy has begun its save.
    Copy(records).finish()
    two_copies(records, "A", "B", strace("inject=rename,renameat,renameat2:delay_enter=700000"), pause=0.3)
    check(temporaries_left(folder, name) == [], "no temporary file is left after the delayed rename")

    # A write that takes nothing is an error, not a loop.
    os.remove(records)
    ops = Copy(records, strace("inject=write:retval=0:when=1..3")).finish()
    check(ops == ["failed"], f"a 0-byte write fails the creation: {ops}")
    check(not os.path.exists(records), "no records file was made of a 0-byte write")
    check(temporaries_left(folder, name) == [], "no temporary file is left after a 0-byte write")

    # A stat that fails is no missing file: the records stay.
    lines = [str(game) for game in range(1, 34)]
    with open(records, "wb") as file:
        file.write("".join(line + "\r\n" for line in lines).encode())
    before = open(records, "rb").read()
    copy = Copy(records, strace("inject=fstat,newfstatat,statx,stat,lstat:error=EIO", "trace=fstat,newfstatat,statx,stat,lstat")
                + ["-P", records])
    copy.quit()
    ops = copy.finish()
    check(ops == ["failed", "failed"], f"a failed stat is reported at start and the save refused: {ops}")
    check(open(records, "rb").read() == before, "a file whose stat failed is left as it was")

    # A file that another copy makes between a failed open and the look after it is read, not taken for a
    # dangling link.
    copy = Copy(records, strace("inject=openat:error=ENOENT:when=1", "trace=openat") + ["-P", records])
    ops = copy.finish()
    told = [event.get("detail") for event in copy.events if event["ev"] == "records"]
    check(ops == ["loaded"], f"a file that appeared after a failed open is loaded: {ops} {told}")

    # A failed flush of the folder after the rename leaves the new file unsure on the disk: a failure, and the
    # player's next try saves.
    copy = Copy(records, strace("inject=fsync:error=EIO:when=2", "trace=fsync"))
    copy.play_game_8(12)
    copy.quit()
    copy.sync("flushed")
    copy.quit()
    ops = copy.finish()
    check(ops == ["loaded", "failed", "saved"], f"a failed flush of the folder is told, then saved again: {ops}")
    failed = [event for event in copy.events if event["ev"] == "records" and event["op"] == "failed"]
    check(failed and failed[0]["detail"].startswith("ディスクの読み書きに失敗しました"), f"the reason: {failed}")
    check(int(records_on_disk(records)[7]) == 12, "the record is saved")
    with open(records, "wb") as file:
        file.write(before)

    # A link that cannot be read during a save is told as that, not as a file put in the loaded one's place.
    target = os.path.join(folder, "target.txt")
    link = os.path.join(folder, "link.txt")
    shutil.copy(records, target)
    os.symlink(target, link)
    trace = os.path.join(folder, "readlinks")
    Copy(link, ["strace", "-f", "-qq", "-o", trace, "-e", "trace=readlink,readlinkat"]).finish()
    at_load = sum(1 for line in open(trace) if "readlink" in line)
    copy = Copy(link, strace(f"inject=readlink,readlinkat:error=EIO:when={at_load + 1}+", "trace=readlink,readlinkat"))
    copy.play_game_8(2)
    copy.quit()
    ops = copy.finish()
    failed = [event["detail"] for event in copy.events if event["ev"] == "records" and event["op"] == "failed"]
    check(ops == ["loaded", "failed"] and failed[0].startswith("ディスクの読み書きに失敗しました"),
          f"a link unread in a save gives the disk's reason: {ops} {failed}")
    os.remove(link)
    os.remove(target)

    # A sync to disk that fails leaves the old file whole and nothing beside it.
    copy = Copy(records, strace("inject=fsync:error=EIO"))
    copy.play_game_8(3)
    copy.quit()
    ops = copy.finish()
    check(ops == ["loaded", "failed"], f"a failed fsync fails the save: {ops}")
    check(open(records, "rb").read() == before, "the old file is whole after a failed save")
    check(temporaries_left(folder, name) == [], "no temporary file is left after a failed save")


folder = tempfile.mkdtemp(prefix="yubisaki-copies-")
try:
    if mode == "copies":
        test_copies(folder)
    elif mode == "starts":
        test_starts(folder)
    elif mode == "kills":
        test_kills(folder)
    elif mode == "stopped":
        test_stopped(folder)
    else:
        if shutil.which("strace") is None:
            print("SKIP: strace is not installed")
            sys.exit(77)
        test_faults(folder)
finally:
    shutil.rmtree(folder, ignore_errors=True)
print("PASS" if not failures else f"{len(failures)} failed")
sys.exit(1 if failures else 0)
