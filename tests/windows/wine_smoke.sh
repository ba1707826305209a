#!/usr/bin/env bash
# wine_smoke.sh: cross-builds yubisaki.exe, then plays game 8 on it under Wine, Xvfb and openbox.
#   wine_smoke.sh SOURCE_DIR BUILD_DIR     exit 0 passed, 1 failed, 77 skipped
set -uo pipefail
source_dir="$1"
build_dir="$2"

skip() { echo "SKIP: $*"; exit 77; }
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres cmake wine Xvfb openbox xdotool xprop setxkbmap; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
wine --version >/dev/null 2>&1 || skip "wine does not start"

fail() {
    echo "FAIL: $*"
    echo "visible windows:"; titles | sed 's/^/  /'
    command -v import >/dev/null 2>&1 && import -display "$DISPLAY" -window root "$build_dir/wine_smoke_failure.png" 2>/dev/null &&
        echo "screenshot: $build_dir/wine_smoke_failure.png"
    exit 1
}

bash "$(dirname "${BASH_SOURCE[0]}")/cross_build.sh" "$source_dir" "$build_dir" || exit 1
exe="$build_dir/yubisaki.exe"

# Everything of the run lives in a temporary folder: a fresh Wine prefix and
# a program folder whose name is not ASCII, as a Japanese user's would be.
work="$(mktemp -d)"
program_folder="$work/遊び 場"
mkdir -p "$program_folder"
cp "$exe" "$program_folder/"
records="$program_folder/ゆびさき帳 .Txt"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="

pids=()
. "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
trap cleanup EXIT

start_wine_session
# A French (AZERTY) keyboard: W sits at Z's place. Wine reads the layout when
# the program starts; the labelled keys are typed by name, the key at Z's
# place by its X key code.
setxkbmap fr || fail "setxkbmap fr failed"
# A game caption: visible, and no longer the countdown.
wait_for_play() {
    local seconds="$1" line deadline
    [ "$seconds" -ge "$wait_room" ] || seconds="$wait_room"
    deadline=$((${EPOCHREALTIME/./} / 1000 + seconds * 1000))
    while [ "$((${EPOCHREALTIME/./} / 1000))" -lt "$deadline" ]; do
        while IFS= read -r line; do
            case "$line" in "Ready?"*|"右[Z]"*|""|" ") ;; *) found="$line"; return 0 ;; esac
        done < <(titles)
        sleep 0.05
    done
    fail "the countdown did not end within $seconds s"
}
# clear_of BOX BAR: the box window (with its frame) lies wholly on the
# 1024x768 screen and does not cover the bar window's frame.
frame_of() { # frame_of WINDOW: left top right bottom of the window with its frame
    local X Y WIDTH HEIGHT extents
    eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^.* = //p' | tr -d ' ')
    IFS=, read -r el er et eb <<<"${extents:-0,0,0,0}"
    echo "$((X - el)) $((Y - et)) $((X + WIDTH + er)) $((Y + HEIGHT + eb))"
}
clear_of() {
    local box bar
    read -r bl bt br bb < <(frame_of "$1")
    read -r al at ar ab < <(frame_of "$2")
    box="$bl,$bt-$br,$bb" bar="$al,$at-$ar,$ab"
    [ "$bl" -ge 0 ] && [ "$bt" -ge 0 ] && [ "$br" -le 1024 ] && [ "$bb" -le 768 ] || fail "box $box is not wholly on the screen"
    [ "$br" -le "$al" ] || [ "$bl" -ge "$ar" ] || [ "$bb" -le "$at" ] || [ "$bt" -ge "$ab" ] ||
        fail "box $box covers the bar $bar"
    echo "ok: box $box clear of the bar $bar"
}

# Every box the program opens reports whether its font has the glyphs of
# its text and buttons and whether they fit: a fresh English prefix has no
# Japanese dialog font, and Wine draws what it lacks as empty squares.
box_report="$work/boxes.txt"
YUBISAKI_BOX_REPORT="$(winepath -w "$box_report" 2>/dev/null)"
export YUBISAKI_BOX_REPORT
(cd "$program_folder" && exec wine yubisaki.exe) &
wine_pid=$!
pids+=("$wine_pid")

# Start: the menu on the collection's title, read back from the window title,
# and the records file created with the defaults before it showed.
wait_for is "$(menu ゆびさき横丁)" 60
menu_id="$found_id"
defaults=$(printf '%s\r\n' 0 0 0 0 0 0 0 0 0 0 0 0 0 0 999 999 999 999 0 0 999 999 999 0 0 0 0 0 0 0 0 0 0)
[ -f "$records" ] || fail "no records file beside the program"
[ "$(cat "$records")" = "$defaults" ] || fail "the new records file does not hold the defaults"
echo "ok: menu shown, records file created"

# The key labelled W at Z's US place (X key code 52) plays as Z: C steps
# the menu to game 1, that key steps it back.
xdotool key 54
wait_for is "$(menu 'HAEタタキ')" 5
xdotool key 52
wait_for is "$(menu ゆびさき横丁)" 5
echo "ok: on AZERTY the key at Z's place acts as Z"

# Game 8: C eight times, X, the rules box.
press c 8
wait_for is "$(menu '連DADADA(中央連打）')" 5
press x
wait_for is "ゆびさき横丁" 5  # the rules box has the program's title
# Behind it the game's bar shows the game's title, not a blank.
titles | grep -qxF '連DADADA(中央連打）' || fail "the game's bar does not show the game's title behind its rules"
press Return
wait_for starts "Ready?　" 5
game_id="$found_id"
read -r _ _ game_right_at_start _ < <(frame_of "$game_id")
echo "ok: rules box closed, countdown: $found"

# Play: X mashed while the clock runs; every release counts.
wait_for_play 8
echo "ok: playing: $found"

# Stopped for 900 ms while the clock runs: the game stands still through
# the stall and goes on, as on every front end.
. "$(dirname "${BASH_SOURCE[0]}")/../support/stall_probe.sh"
read_game_title() { windows | sed -n "s/^$game_id\t//p"; }
game_pid="$(xdotool getwindowpid "$game_id" 2>/dev/null)"
[ -n "$game_pid" ] || fail "the game window names no process"
stall_probe "$game_pid" read_game_title || fail "after a stall of 900 ms"
hits=25
press x "$hits"
wait_for is "終了" 20
final_caption=$(windows | sed -n "s/^$game_id\t//p")
echo "ok: the game ended on: $final_caption"
read -r _ _ game_right_at_end _ < <(frame_of "$game_id")
[ "$game_right_at_end" = "$game_right_at_start" ] ||
    fail "the game's bar changed its width in play (right edge $game_right_at_start, then $game_right_at_end)"
clear_of "$found_id" "$game_id"
press Return
wait_for is "成績" 5
echo "ok: result box seen"
press Return
wait_for is "記録更新" 5  # a first record over the default 0
press Return
wait_for is "$(menu '連DADADA(中央連打）')" 5
echo "ok: back at the menu"

# Quit with Yes: Z eight times to the collection's title, X, Yes, the staff box.
press z 8
wait_for is "$(menu ゆびさき横丁)" 5
press x
wait_for is "終了？" 5
clear_of "$found_id" "$menu_id"
press Return  # Yes is the default button
wait_for is "スタッフ" 5
press Return
wait_ended "$wine_pid" 10 || fail "the program did not end after quitting"
echo "ok: the program ended"

expected=$(printf '%s\r\n' 0 0 0 0 0 0 0 "$hits" 0 0 0 0 0 0 999 999 999 999 0 0 999 999 999 0 0 0 0 0 0 0 0 0 0)
if [ "$(cat "$records")" != "$expected" ]; then
    echo "records file:"; cat -A "$records"
    fail "the records file does not hold $hits for game 8 and the defaults elsewhere"
fi
[ -e "$records.tmp" ] && fail "the temporary file of the save was left behind"
echo "ok: records saved"

# The game kept in the history, played back: the captions and boxes as they
# were, every box closing itself, the program ending by itself, and the
# records and the history untouched.
history="$program_folder/ゆびさき履歴.jsonl"
[ -s "$history" ] || fail "the game was not kept in the history"
cp "$records" "$work/records.before"
cp "$history" "$work/history.before"
(cd "$program_folder" && exec wine yubisaki.exe --replay 1) &
replay_pid=$!
pids+=("$replay_pid")
seen="$work/replay_titles.txt"
: >"$seen"
# The game's 10 s of play stand still through every stall of a loaded machine: room for it at half speed.
replay_deadline=$((${EPOCHREALTIME/./} / 1000 + 90000))
while kill -0 "$replay_pid" 2>/dev/null && [ "$((${EPOCHREALTIME/./} / 1000))" -lt "$replay_deadline" ]; do
    titles >>"$seen"
    sleep 0.05
done
kill -0 "$replay_pid" 2>/dev/null && fail "the replay did not end by itself within 90 s"
for title in "$(menu '連DADADA(中央連打）')" ゆびさき横丁 終了 成績 記録更新 "$final_caption"; do
    grep -qxF "$title" "$seen" || { sort -u "$seen"; fail "the replay never showed '$title'"; }
done
cmp -s "$records" "$work/records.before" || fail "the replay changed the records file"
cmp -s "$history" "$work/history.before" || fail "the replay changed the history"
echo "ok: the replay showed '$final_caption' and the boxes, ended by itself, changed neither records nor history"

# Esc ends a replay; the player's other keys reach no window.
(cd "$program_folder" && exec wine yubisaki.exe --replay 1) &
replay_pid=$!
pids+=("$replay_pid")
wait_for is "ゆびさき横丁" 30  # the game's rules box, answered by the replay
wait_for starts "Ready?　" 5
press x 3
press Escape
wait_ended "$replay_pid" 5 || fail "Esc did not end the replay"
cmp -s "$records" "$work/records.before" && cmp -s "$history" "$work/history.before" ||
    fail "a replay ended with Esc changed the records or the history"
echo "ok: Esc ended the replay"

# The game's six boxes, the replay's four, and the rules box of the replay ended with Esc.
expected_boxes=$(printf '%s\n' ゆびさき横丁 終了 成績 記録更新 終了？ スタッフ ゆびさき横丁 終了 成績 記録更新 ゆびさき横丁)
[ "$(cut -f1 "$box_report" 2>/dev/null)" = "$expected_boxes" ] || { cat "$box_report"; fail "the boxes reported are not the eleven opened"; }
every_box_whole() { # every_box_whole REPORT WHAT
    if grep -v -P '\tglyphs\twhole\tkeys-whole\ttitle-room$' "$1"; then
        fail "$2: a box shows squares, clipped text, a key name broken over two lines or a cut title"
    fi
}
every_box_whole "$box_report" "English"
echo "ok: every box's text and buttons have their glyphs and show whole, and its title"

# An installed copy's first start says where the records go, in the
# program's own box: Japanese glyphs in an English prefix too.
installed="$work/入れた"
mkdir -p "$installed"
cp "$exe" "$installed/"
touch "$installed/yubisaki.installed"
YUBISAKI_BOX_REPORT="$(winepath -w "$work/installed.txt" 2>/dev/null)"
(cd "$installed" && exec wine yubisaki.exe) &
installed_pid=$!
pids+=("$installed_pid")
wait_for is "記録ファイル" 60
press Return
wait_for is "$(menu ゆびさき横丁)" 10
press alt+F4
wait_for is "終了？" 5
press Escape  # No: nothing is saved
wait_for is "スタッフ" 5
press Return
wait_ended "$installed_pid" 10 || fail "the installed copy did not end after quitting"
[ "$(head -n1 "$work/installed.txt" | cut -f1)" = 記録ファイル ] || { cat "$work/installed.txt"; fail "the first box is not the notice"; }
every_box_whole "$work/installed.txt" "the installed copy"
echo "ok: the installed copy's notice came first, in a box of the program's"

# A Japanese Windows: its box font has the glyphs, and the boxes are still
# laid out by the program (lines broken by its rule, room for the titles).
# Wine takes the language from the locale, which is made here when the
# system has none of its own.
locales="$work/locales"
if mkdir -p "$locales" && localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8" >/dev/null 2>&1; then
    YUBISAKI_BOX_REPORT="$(winepath -w "$work/japanese.txt" 2>/dev/null)"
    (cd "$program_folder" && LOCPATH="$locales" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 exec wine yubisaki.exe) &
    japanese_pid=$!
    pids+=("$japanese_pid")
    wait_for is "$(menu ゆびさき横丁)" 60
    for steps in 2 18; do  # games 32 and 14, whose rules name several keys
        press z "$steps"
        press x
        wait_for is ゆびさき横丁 10
        press Return
        wait_for starts "Ready?　" 5
        press alt+F4
        wait_for starts "右[Z]" 5
    done
    press c 20  # back to the collection's title
    wait_for is "$(menu ゆびさき横丁)" 5
    press x
    wait_for is "終了？" 5
    press Escape
    wait_for is "$(menu ゆびさき横丁)" 5
    press alt+F4
    wait_for is "終了？" 5
    press Escape
    wait_for is "スタッフ" 5
    press Return
    wait_ended "$japanese_pid" 10 || fail "the Japanese program did not end after quitting"
    [ "$(wc -l <"$work/japanese.txt")" -eq 5 ] || { cat "$work/japanese.txt"; fail "not the five boxes opened"; }
    every_box_whole "$work/japanese.txt" "Japanese"
    echo "ok: on a Japanese system the rules keep their key names whole and every title shows"
else
    echo "note: no Japanese locale could be made (localedef); the Japanese system was not tried"
fi
. "$(dirname "${BASH_SOURCE[0]}")/wine_languages.sh"
echo "PASS"
