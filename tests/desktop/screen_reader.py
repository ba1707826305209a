#!/usr/bin/python3
"""screen_reader.py: listens on the accessibility bus as a screen reader does, starts the program and plays it with xdotool.

Usage: screen_reader.py PROGRAM RECORDS LOG. The display and the accessibility
bus are up already; the program's output goes to LOG.
Exits 0 when every title change the player should hear was announced and a
100 ms clock did not flood the reader; 1 otherwise.
"""
import ast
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
    # An event tells no title: it is read when the event is handled, so a
    # late one tells the title of its time. Each step waits for its own title.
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


def heard_since(start, test):
    with lock:
        return [said for at, said in names if at >= start and test(said)]


def wait_to_hear(start, test, timeout=10.0):
    """Whether a name that passes `test` was heard since `start`, waiting up to `timeout` for one."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if heard_since(start, test):
            return True
        time.sleep(0.05)
    return False


def step(keys, title):
    """The keys typed; whether the menu's caption on `title` was heard after them."""
    start = time.monotonic()
    key(*keys)
    return wait_to_hear(start, lambda said: said == MENU.format(title))


def active_title():
    window = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True).stdout.strip()
    if not window:
        return ""
    return subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True).stdout.rstrip("\n")


def wait_until(holds, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if holds():
            return True
        time.sleep(0.1)
    return holds()


def accessibility_bus():
    """The accessibility bus's address, as gdbus prints it: ('unix:path=...',)."""
    return subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                           "--method", "org.a11y.Bus.GetAddress"], capture_output=True, text=True).stdout


def registered_applications(address):
    """The applications the registry lists; a program is among them once its bridge has come up."""
    reply = subprocess.run(["gdbus", "call", "--address", address, "--dest", "org.a11y.atspi.Registry",
                            "--object-path", "/org/a11y/atspi/accessible/root",
                            "--method", "org.a11y.atspi.Accessible.GetChildren"], capture_output=True, text=True)
    return reply.stdout.count("/org/a11y/atspi/accessible/root")


def play():
    failures = []
    # The program announces only once its bridge is up and registered, so
    # the keys wait for that as well as for the window.
    if not wait_until(lambda: subprocess.run(["xdotool", "search", "--name", "ゆびさき横丁"],
                                             capture_output=True).returncode == 0, 30):
        return ["the menu window did not appear"]
    address = ast.literal_eval(accessibility_bus().strip())[0]
    if not wait_until(lambda: registered_applications(address) > 0, 30):
        return ["the program did not register on the accessibility bus"]
    if not wait_until(lambda: active_title().startswith(MENU.format("ゆびさき横丁")), 20):
        return ["the menu window did not get the focus"]
    # The menu steps on each release: each new title is heard.
    for title in ["HAEタタキ", "HAEタタキHARD"]:
        if not step(["c"], title):
            failures.append("the menu's step to %s was not announced" % title)
    if not step(["z", "z"], "ゆびさき横丁"):
        failures.append("the menu's step back to the first title was not announced")
    # Game 8 counts down on a 100 ms clock: some 30 captions in 3 s, heard a few times, not 30.
    if not step(["c"] * 8, "連DADADA(中央連打）"):
        failures.append("the menu did not reach game 8")
    key("x")
    if not wait_until(lambda: active_title().startswith("ゆびさき横丁"), 20):  # the rules box has the program's title
        return failures + ["the rules box of game 8 did not get the focus"]
    start = time.monotonic()
    key("Return")
    if not wait_to_hear(start, lambda said: said.startswith("残り時間"), 30):
        return failures + ["the game's clock after the countdown was not announced"]
    countdown = heard_since(start, lambda said: said.startswith("Ready?"))
    if not 2 <= len(countdown) <= 10:
        failures.append("the countdown was announced %d times in its 3 s (%s)" % (len(countdown), countdown))
    return failures


def main():
    program, records, log = sys.argv[1:4]
    # Listening before the program starts: a program learns at its start
    # which events a reader wants, and announces nothing else.
    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")
    with open(log, "w") as output:
        process = subprocess.Popen([program, "--ui", "desktop", "--records", records], stdout=output,
                                   stderr=subprocess.STDOUT)
    result = {}

    def run():
        try:
            result["failures"] = play()
        finally:
            GLib.idle_add(pyatspi.Registry.stop)

    threading.Thread(target=run, daemon=True).start()
    try:
        pyatspi.Registry.start()
    finally:
        process.terminate()
        process.wait()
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
