#!/usr/bin/python3
"""screen_reader.py: listens on the accessibility bus as a screen reader does and plays the program with xdotool.

Usage: screen_reader.py PROGRAM_PID. The program's menu is on the display already.
Exits 0 when every title change the player should hear was announced and a
100 ms clock did not flood the reader; 1 otherwise.
"""
import subprocess
import sys
import threading
import time

import pyatspi
from gi.repository import GLib

MENU = "右[Z]  {}  左[C]\u3000\u3000決定[X]"
names = []  # (when, name) of every name change the program announced
lock = threading.Lock()


def heard(event):
    try:
        if event.host_application.name != "yubisaki":
            return
        name = event.source.name
    except Exception:  # the window went away meanwhile
        return
    with lock:
        names.append((time.monotonic(), name))


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "150", *keys], check=True)


def wait_to_hear(name, timeout=10.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        with lock:
            if any(said == name for _, said in names):
                return True
        time.sleep(0.05)
    return False


def events_flow():
    """Waits until the program's events reach us: Qt sends them only once it has
    learnt that a listener registered, which on a loaded machine comes late, and
    a step made before that is told to no one. Steps the menu forth and back
    until one is heard, then forgets what was heard."""
    for _ in range(20):
        key("c", "z")
        end = time.monotonic() + 2.0
        while time.monotonic() < end:
            with lock:
                if names:
                    break
            time.sleep(0.05)
        with lock:
            if names:
                break
    else:
        return False
    # The events are told without the title, which is read when they are
    # handled: a late one tells the title of its time. The menu's last step
    # (back to the first title) is told within half a second; let it pass.
    wait_to_hear(MENU.format("ゆびさき横丁"), timeout=5.0)
    time.sleep(0.7)
    with lock:
        names.clear()
    return True


def heard_since(start, test):
    with lock:
        return [said for at, said in names if at >= start and test(said)]


def play():
    if not events_flow():
        return ["no title change of the program was heard at all"]
    failures = []
    # The menu steps on each release: each new title is heard.
    for title in ["HAEタタキ", "HAEタタキHARD"]:
        key("c")
        if not wait_to_hear(MENU.format(title)):
            failures.append("the menu's step to %s was not announced" % title)
    key("z", "z")
    if not wait_to_hear(MENU.format("ゆびさき横丁")):
        failures.append("the menu's step back to the first title was not announced")
    # Game 8 counts down on a 100 ms clock: some 30 captions in 3 s, heard a few times, not 30.
    key(*["c"] * 8)
    if not wait_to_hear(MENU.format("連DADADA(中央連打）")):
        failures.append("the menu did not reach game 8")
    key("x")
    time.sleep(1.0)  # the rules box
    key("Return")
    start = time.monotonic()
    time.sleep(3.0)
    countdown = heard_since(start, lambda said: said.startswith("Ready?"))
    if not 2 <= len(countdown) <= 10:
        failures.append("the countdown was announced %d times in 3 s (%s)" % (len(countdown), countdown))
    return failures


def main():
    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")
    result = {}

    def run():
        try:
            result["failures"] = play()
        finally:
            GLib.idle_add(pyatspi.Registry.stop)

    threading.Thread(target=run, daemon=True).start()
    pyatspi.Registry.start()
    failures = result.get("failures", ["the run stopped early"])
    for failure in failures:
        print("FAILED: " + failure, file=sys.stderr)
    if failures:
        with lock:
            print("heard:\n  " + "\n  ".join(said for _, said in names), file=sys.stderr)
    else:
        print("ok: menu steps announced; the countdown heard %d times" % len(heard_since(0, lambda s: s.startswith("Ready?"))))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
