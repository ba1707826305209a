#!/usr/bin/env python3
"""tmux_e2e.py: plays the terminal front end in a detached tmux (80 x 24) as a person would, and reads the screen.

Usage: tmux_e2e.py SCENARIO BINARY. Exits 0 when the scenario passed, 1 when
it failed, 77 when tmux is missing (ctest then reports it skipped).
"""

import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unicodedata

SKIP = 77
WAIT_SECONDS = 25


class Skipped(Exception):
    pass


class Failure(Exception):
    pass


class Control:
    """A tmux client in control mode, for reading the screen often: a command and its answer over a pipe, where
    a tmux process started for each look costs enough on a loaded machine to miss a box shown for a second."""

    def __init__(self, command, env):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
        self.unread = b""
        self.answer()  # to the attach itself

    def line(self, deadline):
        while b"\n" not in self.unread:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                raise Failure("tmux's control client did not answer")
            data = os.read(self.process.stdout.fileno(), 65536)
            if not data:
                raise Failure("tmux's control client ended")
            self.unread += data
        line, self.unread = self.unread.split(b"\n", 1)
        return line.decode("utf-8")

    def answer(self, seconds=20):
        """The output of the command sent last, between its %begin and %end; notifications are passed over."""
        deadline = time.monotonic() + seconds
        while not self.line(deadline).startswith("%begin "):
            pass
        lines = []
        while True:
            line = self.line(deadline)
            if line.startswith("%end ") or line.startswith("%error "):
                if line.startswith("%error "):
                    raise Failure("tmux: " + "\n".join(lines))
                return "".join(line + "\n" for line in lines)
            lines.append(line)

    def command(self, *arguments):
        self.process.stdin.write((" ".join(arguments) + "\n").encode("utf-8"))
        self.process.stdin.flush()
        return self.answer()

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=20)


class Session:
    """One tmux server of our own running a plain bash, in which the program is started."""

    def __init__(self, binary, folder):
        self.binary = binary
        self.folder = folder
        self.socket = "yubisaki-e2e-%d" % os.getpid()
        self.records = os.path.join(folder, "records.txt")
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        env.pop("TMUX", None)
        self.env = env
        self.tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "24",
                  "env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile")
        self.tmux("set-option", "-g", "status", "off")
        self.tmux("resize-window", "-t", "e2e", "-x", "80", "-y", "24")
        # It sends no pane output and, having no size of its own, never sizes the window.
        self.control = Control(["tmux", "-f", "/dev/null", "-L", self.socket, "-C", "attach-session", "-f", "no-output",
                                "-t", "e2e"], env)

    def tmux(self, *arguments):
        result = subprocess.run(["tmux", "-f", "/dev/null", "-L", self.socket] + list(arguments),
                                env=self.env, capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            raise Failure("tmux %s: %s" % (" ".join(arguments), result.stderr.strip()))
        return result.stdout

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.env,
                       capture_output=True, timeout=20)
        self.control.close()

    def path(self, name):
        return os.path.join(self.folder, name)

    def start(self, environment="", arguments=""):
        """Runs the program between two snapshots of the terminal modes."""
        # In a subshell, so that the status and the modes are read when the
        # program has ended, not when Ctrl-Z stopped it.
        command = ("stty -a > {before}; ( bash -c 'echo $$ > {pid}; exec env {environment} {binary} --ui terminal --records {records} {arguments}';"
                   " echo $? > {rc}; stty -a > {after} )").format(
            before=self.path("stty-before"), pid=self.path("pid"), binary=self.binary,
            records=self.records, environment=environment, arguments=arguments, rc=self.path("rc"), after=self.path("stty-after"))
        self.tmux("send-keys", "-t", "e2e", "-l", command)
        self.tmux("send-keys", "-t", "e2e", "Enter")
        self.wait_for("ゆびさき横丁")

    def screen(self):
        return self.control.command("capture-pane", "-p", "-t", "e2e")

    def screen_with_attributes(self):
        return self.control.command("capture-pane", "-p", "-e", "-t", "e2e")

    def keys(self, *names):
        self.tmux("send-keys", "-t", "e2e", *names)

    def raw(self, data):
        """Bytes as a terminal would send them, escape sequences included."""
        self.tmux("send-keys", "-t", "e2e", "-H", *["%02x" % byte for byte in data])

    def resize(self, columns, rows):
        self.tmux("resize-window", "-t", "e2e", "-x", str(columns), "-y", str(rows))

    def wait_for(self, text, gone=False, seconds=WAIT_SECONDS):
        return self.wait_until(lambda screen: (text in screen) != gone,
                               "%s %r on the screen" % ("still" if gone else "no", text), seconds)

    def wait_until(self, holds, what, seconds=WAIT_SECONDS):
        deadline = time.monotonic() + seconds
        while True:
            screen = self.screen()
            if holds(screen):
                return screen
            if time.monotonic() > deadline:
                raise Failure("%s:\n%s" % (what, screen))
            time.sleep(0.05)

    def exit_status(self, seconds=WAIT_SECONDS):
        deadline = time.monotonic() + seconds
        while not os.path.exists(self.path("stty-after")):
            if time.monotonic() > deadline:
                raise Failure("the program did not end:\n" + self.screen())
            time.sleep(0.05)
        time.sleep(0.1)
        with open(self.path("rc")) as status:
            return int(status.read().strip())

    def expect_terminal_restored(self):
        with open(self.path("stty-before")) as before, open(self.path("stty-after")) as after:
            if before.read() != after.read():
                raise Failure("stty -a differs after the program ended")

    def pid(self):
        with open(self.path("pid")) as pid:
            return int(pid.read().strip())

    def records_file(self):
        with open(self.records, "rb") as records:
            return records.read()

    def record(self, game):
        return self.records_file().decode("utf-8").split("\r\n")[game - 1]


def display_width(text):
    return sum(2 if unicodedata.east_asian_width(ch) in "WF" else 1 for ch in text)


def bar_line(screen, text):
    for line in screen.splitlines():
        if text in line:
            return line
    raise Failure("no line with %r:\n%s" % (text, screen))


def open_game_8(s):
    s.keys(*["c"] * 8)
    s.wait_for("連DADADA(中央連打）")
    s.keys("x")
    screen = s.wait_for("とにかくＸキーを連DADADA!!")
    # Behind the rules box the game's bar shows the game's title, not a blank.
    if "連DADADA(中央連打）" not in bar_line(screen, "指"):
        raise Failure("the game's bar is blank behind its rules:\n" + screen)
    s.keys("Enter")
    s.wait_for("[ OK ]", gone=True)  # the rules stay in the panel below


def finish_game_8(s, hits):
    s.wait_for("そこまでーーーー！", seconds=20)
    s.keys("Enter")
    s.wait_for("結果　%d回" % hits)
    s.keys("Enter")
    screen = s.wait_for("新記録樹立！！！" if hits > 0 else "現在の最高記録は")
    if hits > 0 and "記録：%d回" % hits not in screen:
        raise Failure("the panel shows the old record while the new one is told:\n" + screen)
    s.keys("Enter")
    s.wait_for("右[Z]  連DADADA(中央連打）  左[C]")


def quit_with_yes(s):
    s.keys(*["z"] * 8)
    s.wait_for("右[Z]  ゆびさき横丁  左[C]")
    s.keys("x")
    s.wait_for("ゲームを終了しますか？")
    s.keys("y")
    s.wait_for("企画・製作　zenmai")
    s.keys("Enter")


def scenario_game_8(s):
    """A whole game 8: menu, rules, countdown, X released N times, results, record, quit saving."""
    s.start()
    screen = s.screen()
    bar = bar_line(screen, "ゆびさき横丁")
    if "×" not in bar or "指" not in bar:
        raise Failure("the bar lacks its icon or close box: " + bar)
    if "長押し" not in screen:
        raise Failure("the key help does not say that held keys repeat:\n" + screen)
    open_game_8(s)
    s.wait_for("Ready?")
    s.wait_for("残り時間")
    s.keys("x", "x", "X", "x", "X", "z", "c", "x", "x")  # Z and C do not count
    s.wait_for("現在 7")
    finish_game_8(s, 7)
    quit_with_yes(s)
    if s.exit_status() != 0:
        raise Failure("exit status is not 0")
    if s.record(8) != "7":
        raise Failure("line 8 of the records file is %r, not 7" % s.record(8))
    s.expect_terminal_restored()


def play_game_8_to_its_record(s):
    open_game_8(s)
    s.wait_for("残り時間")
    s.keys("x", "x", "x", "x", "x")
    s.wait_for("現在 5")
    finish_game_8(s, 5)


def scenario_board(s):
    """After a game the panel tells its record's date, the play count, the last results, the kept replays and a chart."""
    s.start()
    play_game_8_to_its_record(s)
    screen = s.wait_for("1回プレイ")
    for text in ("記録：5回（", "1回プレイ　最近：5回", "リプレイ（R・←→）：1（記録）", "推移：", "記録一覧"):
        if text not in screen:
            raise Failure("the panel lacks %r:\n%s" % (text, screen))
    # The record's bar is drawn bold and red, never reversed (which shows a block's complement).
    if not re.search("推移：\x1b\\[1m\x1b\\[31m[▁▂▃▄▅▆▇█]", s.screen_with_attributes()):
        raise Failure("the record's bar is not marked:\n" + s.screen_with_attributes())
    quit_with_yes(s)
    if s.exit_status() != 0:
        raise Failure("exit status is not 0")


def start_world_server(s):
    """yubisaki-server of the test's own on 127.0.0.1, on a port it picks; returns its process and address."""
    server = os.environ.get("YUBISAKI_SERVER")
    if not server:
        raise Skipped("no yubisaki-server in this build")
    log = open(s.path("server.log"), "w")
    process = subprocess.Popen([server, "--listen", "127.0.0.1:0", "--quiet", "--data", s.path("server")],
                               stdout=subprocess.DEVNULL, stderr=log)
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        with open(s.path("server.log")) as said:
            found = re.search(r"http://127\.0\.0\.1:(\d+)/", said.read())
        if found:
            return process, "http://127.0.0.1:%s" % found.group(1)
        time.sleep(0.05)
    process.kill()
    raise Failure("yubisaki-server did not listen")


def scenario_world(s):
    """With a server set, F2 at the menu sends the kept replay chosen with the arrows; the panel then shows its rank."""
    process, address = start_world_server(s)
    try:
        subprocess.run([s.binary, "--records", s.records, "--server", address], env=s.env, check=True,
                       capture_output=True, timeout=20)
        s.start()
        play_game_8_to_its_record(s)
        s.keys("x")  # a second run at once
        s.wait_for("とにかくＸキーを連DADADA!!")
        s.keys("Enter")
        s.wait_for("残り時間")
        s.keys("x", "x", "x")
        s.wait_for("現在 3")
        s.wait_for("そこまでーーーー！", seconds=20)
        s.keys("Enter")
        s.wait_for("結果　3回")
        s.keys("Enter")
        s.wait_for("現在の最高記録は5です")
        s.keys("Enter")
        s.wait_for("右[Z]  連DADADA(中央連打）  左[C]")
        # It went on from what the first left in the game's window: told, and why at F2, and nothing sent.
        s.wait_for("世界記録：2番は送れません（F2キーでわけを表示）")
        s.keys("F2")
        s.wait_for("このゲームは前のゲームの続きから始まったため")
        s.keys("Left")  # the older one, the record
        s.wait_for("世界記録へ送る：F2キー（1番　5回）")
        s.keys("F2")
        s.wait_for("世界記録に載りました: 連DADADA(中央連打） 5回　世界1位")
        # Elsewhere and back: the run's rank stays beside its number.
        s.keys("c")
        s.wait_for("世界記録に載りました", gone=True)
        s.keys("z")
        s.wait_for("世界記録：1番は世界1位")
        quit_with_yes(s)
        if s.exit_status() != 0:
            raise Failure("exit status is not 0")
    finally:
        process.terminate()
        process.wait(timeout=20)


def scenario_replay(s):
    """--replay 1 plays the kept game back: its captions as they were, boxes closing themselves, nothing kept."""
    s.start()
    play_game_8_to_its_record(s)
    quit_with_yes(s)
    s.exit_status()
    records_before = s.records_file()
    history = os.path.join(os.path.dirname(s.records), "ゆびさき履歴.jsonl")
    with open(history) as kept:
        history_before = kept.read()
    for name in ("stty-after", "rc"):
        os.remove(s.path(name))
    s.start(arguments="--replay 1")
    s.wait_for("Ready?")
    s.wait_for("リプレイ中 連DADADA(中央連打）　Esc・Ctrl-C：リプレイを終わる")  # the help says what plays
    s.wait_for("現在 5", seconds=20)
    screen = s.wait_for("結果　5回", seconds=20)  # its box, closing itself
    if "自動で閉じます" not in screen or "閉じる" in screen.replace("自動で閉じます", ""):
        raise Failure("a replay's box offers keys that do nothing:\n" + screen)
    s.wait_for("結果　5回", gone=True, seconds=10)
    if s.exit_status(seconds=30) != 0:
        raise Failure("exit status is not 0")
    s.expect_terminal_restored()
    with open(history) as kept:
        if s.records_file() != records_before or kept.read() != history_before:
            raise Failure("the replay changed the records or the history")
    # Esc ends a replay at once, the terminal given back.
    for name in ("stty-after", "rc"):
        os.remove(s.path(name))
    s.start(arguments="--replay 1")
    s.wait_for("Ready?")
    s.keys("Escape")
    if s.exit_status(seconds=10) != 0:
        raise Failure("exit status after Esc is not 0")
    s.expect_terminal_restored()


def scenario_panel_replay(s):
    """At the menu the panel numbers the game's kept replays; R plays the chosen one and gives the menu back."""
    s.start()
    play_game_8_to_its_record(s)
    screen = s.wait_for("リプレイ（R・←→）：1（記録）")
    if "R：リプレイ" not in screen:
        raise Failure("the key help does not name R:\n" + screen)
    history = os.path.join(os.path.dirname(s.records), "ゆびさき履歴.jsonl")
    with open(history) as kept:
        history_before = kept.read()
    s.keys("r")
    s.wait_for("リプレイ中 連DADADA(中央連打）")
    s.wait_for("現在 5", seconds=20)
    s.wait_for("結果　5回", seconds=20)
    # Played out, the player's menu is back where it was, the game not counted again.
    screen = s.wait_for("右[Z]  連DADADA(中央連打）  左[C]", seconds=20)
    s.wait_for("リプレイ中", gone=True)
    if "1回プレイ" not in s.screen():
        raise Failure("the replay was counted as a game:\n" + s.screen())
    with open(history) as kept:
        if kept.read() != history_before:
            raise Failure("the replay changed the history")
    # Esc ends one at once; the menu goes on.
    s.keys("r")
    s.wait_for("リプレイ中 連DADADA(中央連打）")
    s.keys("Escape")
    s.wait_for("リプレイ中", gone=True)
    s.keys("c")
    s.wait_for("右[Z]  連DADADA(左右連打）  左[C]")
    s.keys("z")
    s.wait_for("右[Z]  連DADADA(中央連打）  左[C]")
    quit_with_yes(s)
    if s.exit_status() != 0:
        raise Failure("exit status is not 0")
    if s.record(8) != "5":
        raise Failure("line 8 of the records file is %r, not 5" % s.record(8))
    s.expect_terminal_restored()


def scenario_resize(s):
    """Resizing during a game, down to 20 x 6: redrawn at once, the bar cut, the game goes on."""
    s.start()
    open_game_8(s)
    s.wait_for("残り時間")
    # Redrawn to the new width: the bar, cut, still ends in its close box.
    for columns, rows in ((30, 10), (20, 6)):
        s.resize(columns, rows)
        s.wait_until(lambda screen: any(line.startswith(" 指 残り") and line.rstrip().endswith("×") and
                                        display_width(line.rstrip()) == columns - 1
                                        for line in screen.splitlines()),
                     "no bar cut to %d columns" % columns)
    s.resize(80, 24)
    s.wait_for("   現在 0")
    s.keys("x")
    s.wait_for("現在 1")
    finish_game_8(s, 1)
    quit_with_yes(s)
    if s.exit_status() != 0:
        raise Failure("exit status is not 0")
    s.expect_terminal_restored()


def bytes_written(pid):
    with open("/proc/%d/io" % pid) as io:
        for line in io:
            if line.startswith("wchar:"):
                return int(line.split()[1])
    raise Failure("no wchar in /proc/%d/io" % pid)


def scenario_interrupt(s):
    """Ctrl-C at the menu is its close box: the save prompt, answered No, ends without saving."""
    s.start()
    if os.path.exists("/proc/self/io"):
        # The menu rewrites its caption every tick; the terminal gets nothing while nothing changes.
        time.sleep(0.3)
        before = bytes_written(s.pid())
        time.sleep(1.5)
        if bytes_written(s.pid()) != before:
            raise Failure("the idle menu keeps writing to the terminal")
    created = s.records_file()
    s.keys("C-c")
    s.wait_for("ゲームをセーブして終了しますか？")
    s.wait_for("[はい(Y)]")
    s.keys("n")
    s.wait_for("企画・製作　zenmai")
    s.keys("Enter")
    if s.exit_status() != 0:
        raise Failure("exit status is not 0")
    if s.records_file() != created:
        raise Failure("the records file changed although the player said No")
    s.expect_terminal_restored()


def scenario_close_box(s):
    """Esc and a click on the close box break a game off; Z, X and C never dismiss a box."""
    s.start()
    open_game_8(s)
    s.wait_for("残り時間")
    s.keys("Escape")
    s.wait_for("右[Z]  連DADADA(中央連打）  左[C]")
    s.keys("x")
    s.wait_for("とにかくＸキーを連DADADA!!")
    s.keys("z", "x", "c", "Z", "X", "C")
    time.sleep(0.3)
    s.wait_for("[ OK ]")
    s.keys("Space")
    screen = s.wait_for("Ready?")
    bar = bar_line(screen, "Ready?")
    column = bar.index("×")
    row = screen.splitlines().index(bar)
    columns = display_width(bar[:column])
    s.raw(b"\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (columns + 1, row + 1, columns + 1, row + 1))
    s.wait_for("右[Z]  連DADADA(中央連打）  左[C]")
    s.keys("Escape")
    s.wait_for("ゲームをセーブして終了しますか？")
    s.keys("Right", "Enter")  # No
    s.wait_for("企画・製作　zenmai")
    s.keys("Escape")
    if s.exit_status() != 0:
        raise Failure("exit status is not 0")
    s.expect_terminal_restored()


def scenario_escape_then_key(s):
    """Esc then a key within tmux's escape-time reaches the program as one
    Alt sequence: both count, the game is broken off and the key steps the menu."""
    s.start()
    open_game_8(s)
    s.wait_for("残り時間")
    s.keys("Escape", "c")  # one write: tmux passes them on as "ESC c"
    s.wait_for("右[Z]  連DADADA(左右連打）  左[C]")
    quit_without_saving(s)


def kitty(number, modifiers=1, event=None):
    field = "%d" % modifiers + (":%d" % event if event else "")
    return b"\x1b[%d;%su" % (number, field.encode())


def scenario_kitty(s):
    """With the kitty keyboard protocol a held key counts once, on its release."""
    s.start()
    # The terminal's answers: it knows the protocol; then, after our
    # request, that it reports event types (tmux itself answers neither).
    s.raw(b"\x1b[?0u")
    time.sleep(0.2)
    s.raw(b"\x1b[?31u")
    s.wait_for("長押し", gone=True)
    open_game_8(s)
    s.wait_for("残り時間")
    x = ord("x")
    s.raw(kitty(x) + kitty(x, 1, 2) * 6)
    time.sleep(0.3)
    s.wait_for("現在 0")
    s.raw(kitty(x, 1, 3))
    s.wait_for("現在 1")
    s.raw((kitty(x) + kitty(x, 1, 3)) * 2)
    s.wait_for("現在 3")
    s.raw(kitty(27) + kitty(27, 1, 3))  # Esc
    s.wait_for("右[Z]  連DADADA(中央連打）  左[C]")
    s.raw(kitty(ord("c"), 5))  # Ctrl-C
    s.wait_for("ゲームをセーブして終了しますか？")
    s.raw(kitty(ord("n")))
    s.wait_for("企画・製作　zenmai")
    s.raw(kitty(13))
    if s.exit_status() != 0:
        raise Failure("exit status is not 0")
    s.expect_terminal_restored()


def scenario_kitty_without_releases(s):
    """A terminal that knows the protocol but will not report releases keeps typed keys."""
    s.start()
    s.raw(b"\x1b[?0u")
    time.sleep(0.2)
    s.raw(b"\x1b[?1u")
    time.sleep(0.3)
    s.wait_for("長押し")
    s.keys(*["c"] * 8)
    s.wait_for("連DADADA(中央連打）")
    quit_without_saving(s)
    s.expect_terminal_restored()


def quit_without_saving(s):
    s.keys("C-c")
    s.wait_for("ゲームをセーブして終了しますか？")
    s.keys("n")
    s.wait_for("企画・製作　zenmai")
    s.keys("Enter")
    if s.exit_status() != 0:
        raise Failure("exit status is not 0")


def scenario_no_color(s):
    """NO_COLOR leaves the bar in plain reverse video; without it the bar has colours."""
    colour_codes = ("\x1b[34m", "\x1b[47m")
    for environment, coloured in (("NO_COLOR=1", False), ("", True)):
        s.start(environment)
        bar = bar_line(s.screen_with_attributes(), "ゆびさき横丁")
        if "\x1b[7m" not in bar:
            raise Failure("the bar is not in reverse video: %r" % bar)
        if any(code in bar for code in colour_codes) != coloured:
            raise Failure("colours %s with %r: %r" % ("missing" if coloured else "shown", environment, bar))
        quit_without_saving(s)
        os.remove(s.path("stty-after"))


def scenario_signals(s):
    """Ctrl-Z gives the terminal back and fg takes it again; SIGTERM restores it before the program dies."""
    s.start()
    s.keys("C-z")
    s.wait_for("Stopped")
    s.keys("-l", "stty -a > %s; fg" % s.path("stty-stopped"))
    s.keys("Enter")
    s.wait_for("右[Z]  ゆびさき横丁  左[C]")
    with open(s.path("stty-before")) as before, open(s.path("stty-stopped")) as stopped:
        if before.read() != stopped.read():
            raise Failure("stty -a differs while the program is stopped")
    s.keys("c")
    s.wait_for("HAEタタキ")
    os.kill(s.pid(), 15)
    if s.exit_status() != 128 + 15:
        raise Failure("the program did not die of SIGTERM")
    s.expect_terminal_restored()


def game_clock(screen):
    """Game 8's clock on the screen, in tenths of a second; None when none shows."""
    found = re.search(r"残り時間 (\d+)\.(\d)", screen)
    return int(found.group(1)) * 10 + int(found.group(2)) if found else None


def scenario_stall(s):
    """Stopped from outside for 900 ms in game 8: the clock stands still through the stall and goes on.

    By the time its first change after the stall is read, the clock has
    fallen by no more ticks than fit in the time since the program went on,
    never by the nine the stall lasted."""
    s.start()
    open_game_8(s)
    s.wait_for("残り時間")
    pid = s.pid()
    # What the screen shows lags the program on a loaded machine, so where the
    # clock stood is pinned from both sides. The stop comes just after a change
    # of the clock is seen: the program draws once it has delivered every tick
    # then due, so only the ticks due since the look before can be waiting at
    # the stop, and they count as fitting too. And the clock is read all
    # through the stop, the last reading kept: what the program wrote just
    # before it stopped may reach the screen late.
    before = game_clock(s.screen())
    looked = watched = time.monotonic()
    changed = False
    while not changed and looked - watched < 5:
        time.sleep(0.01)
        looked_before, looked = looked, time.monotonic()
        reading = game_clock(s.screen())
        changed = None not in (reading, before) and reading != before
        before = reading
    if not changed:
        raise Failure("the clock did not run before the stop:\n" + s.screen())
    os.kill(pid, signal.SIGSTOP)
    stopped = time.monotonic()
    try:
        while time.monotonic() - stopped < 0.9:
            reading = game_clock(s.screen())
            before = before if reading is None else reading
            time.sleep(0.05)
    finally:
        continued = time.monotonic()
        os.kill(pid, signal.SIGCONT)
    after = game_clock(s.wait_until(lambda screen: game_clock(screen) not in (None, before),
                                    "the clock going on after the stall"))
    seen = time.monotonic()
    waiting = int((stopped - looked_before) * 1000) // 100 + 1
    fit = int((seen - continued) * 1000 + 1) // 100 + 1 + waiting
    print("stall: the clock stood at %.1f through 900 ms, stopped %d ms after a look; its first change, read %d ms "
          "after, %.1f: %d ticks, at most %d fit" % (before / 10, (stopped - looked_before) * 1000,
                                                     (seen - continued) * 1000, after / 10, before - after, fit))
    if not 1 <= before - after <= fit:
        raise Failure("the clock ran on through the stall")
    finish_game_8(s, 0)
    quit_without_saving(s)
    s.expect_terminal_restored()


def scenario_paste(s):
    """A paste is not play: 1000 x pasted into game 8 count nothing; typed keys still count."""
    s.start()
    open_game_8(s)
    s.wait_for("残り時間")
    s.raw(b"\x1b[200~" + b"x" * 1000 + b"\x1b[201~")
    s.keys("x")
    s.wait_for("現在 1")
    time.sleep(0.3)
    s.wait_for("現在 1")
    s.keys("Escape")
    s.wait_for("右[Z]  連DADADA(中央連打）  左[C]")
    quit_without_saving(s)
    s.expect_terminal_restored()


def scenario_outside_interrupt(s):
    """SIGINT from outside ends the program as SIGTERM does: restored, nothing saved, status 130."""
    s.start()
    created = s.records_file()
    open_game_8(s)
    s.wait_for("残り時間")
    s.keys("x")
    s.wait_for("現在 1")
    os.kill(s.pid(), 2)
    if s.exit_status() != 130:
        raise Failure("the program did not end with status 130")
    if s.records_file() != created:
        raise Failure("the records file changed")
    s.expect_terminal_restored()


def scenario_interrupt_in_boxes(s):
    """Ctrl-C answers an OK box; on a question it only says how to answer, and Y or N then does."""
    s.start()
    open_game_8(s)  # the rules box closes with Enter
    s.keys("Escape")
    s.wait_for("右[Z]  連DADADA(中央連打）  左[C]")
    s.keys("x")
    s.wait_for("[ OK ]")
    s.keys("C-c")
    s.wait_for("[ OK ]", gone=True)
    s.wait_for("Ready?")
    s.keys("Escape")
    s.wait_for("右[Z]  連DADADA(中央連打）  左[C]")
    s.keys("C-c")
    s.wait_for("ゲームをセーブして終了しますか？")
    s.wait_for("Y：保存して終了　N：保存せずに終了")
    s.keys("C-c")
    s.wait_for("Y か N で答えてください")
    s.wait_for("ゲームをセーブして終了しますか？")
    s.keys("n")
    s.wait_for("企画・製作　zenmai")
    s.keys("C-c")
    if s.exit_status() != 0:
        raise Failure("exit status is not 0")
    s.expect_terminal_restored()


def scenario_locale(s):
    """Without a UTF-8 locale the program refuses in words, and leaves the terminal as it was."""
    command = ("stty -a > {before}; env LANG=C LC_ALL=C {binary} --ui terminal --records {records}"
               " 2> {errors}; echo $? > {rc}; stty -a > {after}").format(
        before=s.path("stty-before"), binary=s.binary, records=s.records, errors=s.path("errors"),
        rc=s.path("rc"), after=s.path("stty-after"))
    s.keys("-l", command)
    s.keys("Enter")
    if s.exit_status() == 0:
        raise Failure("the program ran without a UTF-8 locale")
    with open(s.path("errors"), "rb") as errors:
        said = errors.read()
    if b"UTF-8" not in said or b"LANG=C.UTF-8" not in said:
        raise Failure("no clear message: %r" % said)
    s.expect_terminal_restored()


def bar_column(screen, text):
    line = bar_line(screen, text)
    return display_width(line[:line.index("指")])


def scenario_layout(s):
    """The bar stays put as its caption changes width; at 40 columns a caption is cut with its number shown; below 20 x 6 a notice."""
    s.start()
    screen = s.screen()
    menu_column = bar_column(screen, "ゆびさき横丁")
    s.keys("c")
    screen = s.wait_for("右[Z]  HAEタタキ")
    if bar_column(screen, "右[Z]  HAEタタキ") != menu_column:
        raise Failure("the menu bar moved when its caption changed")
    if "Z：前　C：次　X：決定　1／33" not in screen or "記録一覧" not in screen:
        raise Failure("no key help or no board at the menu:\n" + screen)
    s.keys("x")
    s.wait_for("[ OK ]")
    s.keys("Enter")
    screen = s.wait_for("ポイント")
    if bar_column(screen, "ポイント") != menu_column:
        raise Failure("the game bar is not where the menu bar was")
    s.resize(40, 12)
    screen = s.wait_until(lambda screen: "…" in screen and "ポイント" in screen, "no cut caption at 40 columns")
    line = bar_line(screen, "ポイント")
    clock = line[line.index("…") + 1:].split()[0]
    if not clock.replace(".", "").isdigit():
        raise Failure("the clock is not shown after the cut: " + line)
    s.resize(18, 5)
    s.wait_for("画面が小さ")
    s.resize(80, 24)
    s.wait_for("ポイント")
    s.keys("Escape")
    s.wait_for("右[Z]  HAEタタキ  左[C]")
    quit_without_saving(s)
    s.expect_terminal_restored()


SCENARIOS = {
    "game8": scenario_game_8,
    "resize": scenario_resize,
    "interrupt": scenario_interrupt,
    "closebox": scenario_close_box,
    "escape-then-key": scenario_escape_then_key,
    "nocolor": scenario_no_color,
    "kitty": scenario_kitty,
    "kitty-without-releases": scenario_kitty_without_releases,
    "signals": scenario_signals,
    "stall": scenario_stall,
    "paste": scenario_paste,
    "outside-interrupt": scenario_outside_interrupt,
    "interrupt-in-boxes": scenario_interrupt_in_boxes,
    "locale": scenario_locale,
    "layout": scenario_layout,
    "board": scenario_board,
    "replay": scenario_replay,
    "panel-replay": scenario_panel_replay,
    "world": scenario_world,
}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in SCENARIOS:
        print("usage: tmux_e2e.py %s BINARY" % "|".join(SCENARIOS), file=sys.stderr)
        return 2
    if shutil.which("tmux") is None:
        print("tmux is not installed: skipped")
        return SKIP
    with tempfile.TemporaryDirectory(prefix="yubisaki-e2e-") as folder:
        session = Session(os.path.abspath(sys.argv[2]), folder)
        try:
            SCENARIOS[sys.argv[1]](session)
        except Skipped as skipped:
            print("skipped: %s" % skipped)
            return SKIP
        except Failure as failure:
            print("FAILED: %s" % failure, file=sys.stderr)
            return 1
        finally:
            session.close()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
