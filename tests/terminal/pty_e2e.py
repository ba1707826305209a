#!/usr/bin/env python3
"""pty_e2e.py: runs the terminal front end in a pseudo-terminal of our own, answering or not as a terminal would.

Usage: pty_e2e.py SCENARIO BINARY. Exits 0 when the scenario passed, 1 when it failed.
"""

import os
import pty
import re
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time
import fcntl

WAIT_SECONDS = 20


class Failure(Exception):
    pass


class Run:
    """The program on the far side of a pty of the given size."""

    def __init__(self, binary, folder, rows, columns, term="xterm-256color", records=True, environment=None,
                 options=()):
        self.output = b""
        # The size and the modes are those of the pty before the program
        # starts: after a fork, the program could read or change them first.
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.modes_before = termios.tcgetattr(slave)
        pid = os.fork()
        if pid == 0:
            os.close(master)
            os.login_tty(slave)
            os.environ.update(TERM=term, LANG="C.UTF-8", LC_ALL="C.UTF-8", **(environment or {}))
            arguments = ["--records", os.path.join(folder, "records.txt")] if records else []
            os.execv(binary, [binary, "--ui", "terminal"] + arguments + list(options))
        os.close(slave)
        self.pid, self.master = pid, master

    def read(self, seconds=0.1):
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                return
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            self.output += data

    def wait_for(self, text, seconds=WAIT_SECONDS):
        deadline = time.monotonic() + seconds
        while text.encode() not in self.output:
            if time.monotonic() > deadline:
                raise Failure("no %r in the output; its end: %r" % (text, self.output[-600:]))
            self.read()

    def send(self, data):
        os.write(self.master, data)

    def end(self):
        """Quits without saving and returns the exit status."""
        self.send(b"\x03")
        self.wait_for("ゲームをセーブして終了しますか？")
        self.send(b"n")
        self.wait_for("企画・製作")
        self.send(b"\r")
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            self.read()
            done, status = os.waitpid(self.pid, os.WNOHANG)
            if done:
                break
            if time.monotonic() > deadline:
                os.kill(self.pid, signal.SIGKILL)
                raise Failure("the program did not end")
        if termios.tcgetattr(self.master) != self.modes_before:
            raise Failure("the terminal modes differ after the program ended")
        if os.WIFSIGNALED(status):
            raise Failure("the program died of signal %d" % os.WTERMSIG(status))
        return os.WEXITSTATUS(status)


def frame_steps(output):
    """The column steps between the box's horizontal lines, as the frames place them."""
    moves = re.findall(rb"\xe2\x94\x80\x1b\[\d+;(\d+)H(?=\xe2\x94\x80)", output)
    columns = [int(column) for column in moves]
    return {b - a for a, b in zip(columns, columns[1:]) if 0 < b - a < 4}


def scenario_huge(binary, folder):
    """A terminal that reports 32768 rows and columns: the menu shows and the program ends cleanly."""
    run = Run(binary, folder, 32768, 32768)
    run.wait_for("ゆびさき横丁")
    if run.end() != 0:
        raise Failure("exit status is not 0")


def answered_width(binary, folder, answer):
    run = Run(binary, folder, 24, 80)
    run.wait_for("\x1b[6n")
    run.send(answer + b"\x1b[?62;22c")
    run.wait_for("ゆびさき横丁")
    run.output = b""
    run.send(b"\x03")
    run.wait_for("ゲームをセーブして終了しますか？")
    steps = frame_steps(run.output)
    run.send(b"n")
    run.wait_for("企画・製作")
    run.send(b"\r")
    deadline = time.monotonic() + WAIT_SECONDS
    while not os.waitpid(run.pid, os.WNOHANG)[0]:
        run.read()
        if time.monotonic() > deadline:
            raise Failure("the program did not end")
    return steps


def scenario_widths(binary, folder):
    """The measured width of "×" lays the frame out: lines one column apart, or two where the terminal draws them wide."""
    cases = ((b"\x1b[2;2R", {1}, "narrow"), (b"\x1b[2;3R", {2}, "wide"), (b"", {2}, "no answer: the safe side"))
    for answer, steps, what in cases:
        seen = answered_width(binary, folder, answer)
        if seen != steps:
            raise Failure("%s: frame lines placed %s columns apart, not %s" % (what, sorted(seen), sorted(steps)))


def scenario_vt100(binary, folder):
    """A terminal that cannot hide its cursor (vt100): each frame leaves it in the top left corner, not after a caption."""
    run = Run(binary, folder, 24, 80, term="vt100")
    run.wait_for("ゆびさき横丁")
    run.read(0.5)
    run.output = b""
    run.send(b"c")
    run.wait_for("HAE")
    run.read(0.5)
    if not run.output.endswith(b"\x1b[H"):
        raise Failure("the frame leaves the cursor where it drew last: %r" % run.output[-80:])
    if run.end() != 0:
        raise Failure("exit status is not 0")


def first_start_installed(binary, folder, options=()):
    """An installed copy started for the first time, its records not made yet."""
    prefix = os.path.join(folder, "prefix")
    os.makedirs(os.path.join(prefix, "games"))
    os.makedirs(os.path.join(prefix, "share", "yubisaki"))
    installed = os.path.join(prefix, "games", "yubisaki")
    shutil.copy(binary, installed)
    with open(os.path.join(prefix, "share", "yubisaki", "installed"), "w") as marker:
        marker.write("installed\n")
    data = os.path.join(folder, "data")
    return Run(installed, folder, 24, 80, records=False, environment={"XDG_DATA_HOME": data}, options=options)


def scenario_notice_english(binary, folder):
    """In English the box that tells where the records go is English, its title too."""
    run = first_start_installed(binary, folder, ["--lang", "en"])
    # The screen moves over each space: the words come one by one.
    for word in ("records", "made", "here:", "Records", "[ OK ]"):
        run.wait_for(word)
    if "記録".encode() in run.output:
        raise Failure("Japanese in the English box: %r" % run.output.decode(errors="replace")[-400:])
    run.send(b"\r")
    run.wait_for("Yubisaki Alley")
    os.kill(run.pid, signal.SIGTERM)
    os.waitpid(run.pid, 0)


def scenario_notice(binary, folder):
    """An installed copy's first start tells where its records go in a box on the screen, not on standard error."""
    run = first_start_installed(binary, folder)
    run.wait_for("記録ファイルをここに作ります")
    run.wait_for("[ OK ]")
    run.send(b"\r")
    run.output = b""
    run.send(b"c")
    run.wait_for("HAE")
    if b"\xe8\xa8\x98\xe9\x8c\xb2\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x82\x92" in run.output:
        raise Failure("the notice is still on the screen after Enter")
    if run.end() != 0:
        raise Failure("exit status is not 0")


SCENARIOS = {"huge": scenario_huge, "widths": scenario_widths, "vt100": scenario_vt100, "notice": scenario_notice,
             "notice_english": scenario_notice_english}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in SCENARIOS:
        print("usage: pty_e2e.py %s BINARY" % "|".join(SCENARIOS), file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="yubisaki-pty-") as folder:
        try:
            SCENARIOS[sys.argv[1]](os.path.abspath(sys.argv[2]), folder)
        except Failure as failure:
            print("FAILED: %s" % failure, file=sys.stderr)
            return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
