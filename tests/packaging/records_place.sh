#!/usr/bin/env bash
# records_place.sh: a copy of the program in a folder of its own keeps its records beside itself; with an
# install's marker it keeps them in the player's data folder, says so on its first start only, and
# --records still decides over both.
#   records_place.sh PROGRAM
set -euo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Plays game 8 with three hits and quits with save, in folder $1.
play() {
    { printf 'key C\n%.0s' 1 2 3 4 5 6 7 8; printf 'key X\nwait 3100\nkey X\nkey X\nkey X\nwait 80000\n'
      printf 'key Z\n%.0s' 1 2 3 4 5 6 7 8; printf 'key X\nyes\n'; } |
        "$@" --ui headless >"$work/out.jsonl" 2>"$work/err.txt"
}
line8() { sed -n 8p "$1" | tr -d '\r'; }

portable="$work/持ち運び 版"
mkdir -p "$portable"
cp "$program" "$portable/yubisaki"
XDG_DATA_HOME="$work/data" play "$portable/yubisaki"
[ "$(line8 "$portable/ゆびさき帳 .Txt")" = 3 ] || fail "a portable copy did not save beside itself"
[ -e "$work/data" ] && fail "a portable copy made a data folder"
[ -s "$work/err.txt" ] && fail "a portable copy said something: $(cat "$work/err.txt")"
echo "ok: portable copy keeps its records beside itself"

# An install under a prefix: the marker in share/yubisaki.
prefix="$work/接頭 辞"
mkdir -p "$prefix/games" "$prefix/share/yubisaki"
cp "$program" "$prefix/games/yubisaki"
echo installed >"$prefix/share/yubisaki/installed"
records="$work/data/yubisaki/ゆびさき帳 .Txt"
XDG_DATA_HOME="$work/data" play "$prefix/games/yubisaki"
[ "$(line8 "$records")" = 3 ] || fail "an installed copy did not save in the data folder"
[ -e "$prefix/games/ゆびさき帳 .Txt" ] && fail "an installed copy wrote beside itself"
grep -qF "$records" "$work/err.txt" || fail "the first start did not say where the records are"
XDG_DATA_HOME="$work/data" play "$prefix/games/yubisaki"
[ -s "$work/err.txt" ] && fail "a second start said it again: $(cat "$work/err.txt")"
echo "ok: installed copy keeps its records in the data folder and says so once"

# The board and a replay only read: on a fresh account they make no data folder.
XDG_DATA_HOME="$work/fresh" "$prefix/games/yubisaki" --board >"$work/board.txt" 2>&1 ||
    fail "the board of a fresh account failed: $(cat "$work/board.txt")"
[ ! -e "$work/fresh" ] || fail "the board made a data folder: $(find "$work/fresh")"
# There is no game 1 to replay yet: it fails, and leaves nothing behind.
XDG_DATA_HOME="$work/fresh" "$prefix/games/yubisaki" --replay 1 >/dev/null 2>&1 && fail "a replay of nothing played"
[ ! -e "$work/fresh" ] || fail "a replay made a data folder"
echo "ok: the board and a replay make no data folder"

# HOME when XDG_DATA_HOME is not set, and --records over everything.
mkdir -p "$work/home"
(unset XDG_DATA_HOME; HOME="$work/home" play "$prefix/games/yubisaki")
[ -f "$work/home/.local/share/yubisaki/ゆびさき帳 .Txt" ] || fail "HOME/.local/share was not used"
XDG_DATA_HOME="$work/data2" play "$prefix/games/yubisaki" --records "$work/own.txt"
[ "$(line8 "$work/own.txt")" = 3 ] || fail "--records was not used"
[ -e "$work/data2" ] && fail "--records still made the data folder"
echo "ok: HOME/.local/share, and --records decides"

# A data folder that a plain file blocks is said to be so, and nothing says it will be made or writes beside.
echo "no folder" >"$work/plain"
status=0
XDG_DATA_HOME="$work/plain" play "$prefix/games/yubisaki" || status=$?
[ "$status" = 2 ] || fail "a blocked data folder did not stop the start: $status"
grep -qF "$work/plain はフォルダーではなくファイルです" "$work/err.txt" || fail "the plain file was not named: $(cat "$work/err.txt")"
grep -qF "記録ファイルをここに作ります" "$work/err.txt" && fail "it said the file would be made there"
[ -e "$prefix/games/ゆびさき帳 .Txt" ] && fail "a blocked data folder wrote beside the program"
echo "ok: a data folder blocked by a file is told as such"

# Neither HOME nor XDG_DATA_HOME, and a user the password database does not know: no place, never beside itself.
if command -v setpriv >/dev/null && [ "$(id -u)" = 0 ]; then
    chmod -R a+rX "$work"
    status=0
    (unset HOME XDG_DATA_HOME; cd "$work" && play setpriv --reuid 54321 --regid 54321 --clear-groups "$prefix/games/yubisaki") || status=$?
    [ "$status" = 2 ] || fail "no known home did not stop the start: $status"
    grep -qF "記録ファイルを置く場所がわかりません" "$work/err.txt" || fail "no known home was not told: $(cat "$work/err.txt")"
    [ -e "$prefix/games/ゆびさき帳 .Txt" ] && fail "an installed copy with no home wrote beside itself"
    echo "ok: no known home stops an installed copy"
fi
echo PASS
