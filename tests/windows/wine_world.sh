#!/usr/bin/env bash
# wine_world.sh: yubisaki.exe's world board commands under Wine, through WinHTTP, against the real
# yubisaki-server on 127.0.0.1 and against servers that misbehave (hostile_server.py).
#   wine_world.sh SOURCE_DIR WIN32_BUILD_DIR SERVER YUBISAKI     exit 0 passed, 1 failed, 77 skipped
# SERVER and YUBISAKI are this machine's yubisaki-server and yubisaki: the second plays the game that
# is sent, headless, as the golden runs play it.
set -uo pipefail
source_dir="$1"
build_dir="$2"
server="$3"
yubisaki="$4"
here="$(dirname "${BASH_SOURCE[0]}")"

skip() { echo "SKIP: $*"; exit 77; }
for tool in x86_64-w64-mingw32-g++-posix cmake wine winepath python3 openssl; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
wine --version >/dev/null 2>&1 || skip "wine does not start"
fail() { echo "FAIL: $*"; exit 1; }

# The program ctest's fixture built, or built here when the script runs alone.
[ -f "$build_dir/yubisaki.exe" ] || bash "$here/cross_build.sh" "$source_dir" "$build_dir" || exit 1

. "$here/../support/children.sh"
work="$(mktemp -d)"
pids=()
cleanup() {
    wineserver -k >/dev/null 2>&1
    kill_children "${pids[@]}"
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
timeout 120 wineboot -i >/dev/null 2>&1 || echo "note: wineboot did not finish cleanly"

# A player's folder, as a Japanese user's would be named: the program, and a game played and kept.
folder="$work/遊び 場"
mkdir -p "$folder"
cp "$build_dir/yubisaki.exe" "$folder/"
"$yubisaki" --ui headless --records "$folder/ゆびさき帳 .Txt" --seed 42 \
    <"$source_dir/tests/protocol/corpus/game08.txt" >/dev/null || fail "the game was not played headless"
# exe ARGS...: the program in the player's folder; its output in $work/out and $work/err, its status in
# rc. A Windows program ends its lines with CR LF: read here as lines.
exe() {
    (cd "$folder" && exec wine yubisaki.exe "$@") >"$work/out.crlf" 2>"$work/err.crlf"
    rc=$?
    tr -d '\r' <"$work/out.crlf" >"$work/out"
    tr -d '\r' <"$work/err.crlf" >"$work/err"
}
exe --help
grep -q -- '--submit' "$work/out" || fail "this yubisaki.exe has no world board (see the cross build's configure log)"

# The real server, on a port of its own; the games of the corpus are a machine's play.
"$server" --listen 127.0.0.1:0 --data "$work/server" --keys-per-tick 1000 2>"$work/server.log" &
pids+=($!)
port=
for _ in $(seq 600); do
    port=$(sed -n 's|.*http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/server.log" | head -n1)
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { cat "$work/server.log"; fail "yubisaki-server did not listen"; }
board="http://127.0.0.1:$port"

# Sent: kept game 1 proven and on the board, the address kept, the key made for the player alone.
exe --submit 1 --server "$board"
[ "$rc" = 0 ] && grep -q '^世界記録に載りました: 連DADADA(中央連打） 6回　世界1位$' "$work/out" ||
    { cat "$work/out" "$work/err"; fail "kept game 1 was not sent (status $rc)"; }
grep -q "\"server\": \"$board\"" "$folder/ゆびさき世界.json" || fail "the server's address was not kept"
key="$folder/ゆびさき鍵"
[ "$(wc -c <"$key")" = 129 ] || fail "the key file does not hold one key"
# Wine maps the file's DACL onto the mode bits: the owner's entry alone leaves others nothing, where
# the settings file, made with the folder's inherited entries, is readable by all.
mode=$(stat -c %a "$key")
[ $((8#$mode & 8#007)) = 0 ] || fail "others may use the key file (mode $mode)"
[ $((8#$(stat -c %a "$folder/ゆびさき世界.json") & 8#004)) != 0 ] || fail "the settings file's mode tells nothing"
echo "ok: sent through WinHTTP: $(cat "$work/out"); key file mode $mode"

# The same run again, a game that cannot be proven, and the board read back, with the kept address.
exe --submit 1
[ "$rc" = 0 ] && grep -q '^この記録はもう世界記録にあります: 連DADADA(中央連打） 6回　世界1位$' "$work/out" ||
    { cat "$work/out" "$work/err"; fail "the same run sent again was not told as on the board"; }
posts=$(grep -c 'POST /api/runs' "$work/server.log")
exe --submit 2
[ "$rc" = 2 ] && grep -q '世界記録には送れません' "$work/err" ||
    { cat "$work/out" "$work/err"; fail "a game that went on from the one before was not refused before sending (status $rc)"; }
[ "$(grep -c 'POST /api/runs' "$work/server.log")" = "$posts" ] || fail "a game that cannot be proven was sent"
exe --world
[ "$rc" = 0 ] && grep -q "^世界記録（$board）$" "$work/out" && grep -A1 -x '8 連DADADA(中央連打）' "$work/out" |
    grep -q '^    1位 6回  （名前なし）  20' || { cat "$work/out" "$work/err"; fail "the world board does not show the run"; }
exe --world --json
python3 -c 'import json,sys; b=json.load(sys.stdin); assert b["games"][7]["runs"][0]["result"]=="6"' <"$work/out" ||
    fail "--world --json is not the server's board"
exe --world-name 太郎
[ "$rc" = 0 ] && grep -q '^世界記録での名前: 太郎$' "$work/out" || { cat "$work/out" "$work/err"; fail "the name was not claimed"; }
exe --world-forget
[ "$rc" = 0 ] && grep -q '（1件）' "$work/out" || { cat "$work/out" "$work/err"; fail "the player's runs were not removed"; }
exe --world
grep -A1 -x '8 連DADADA(中央連打）' "$work/out" | grep -q 'まだ記録がありません' || fail "a removed run is still on the board"
echo "ok: sent again, refused before sending, read, named, removed"

# Servers that misbehave: each command ends, in time, with a message and status 1, and nothing that
# could drive a terminal gets through. They run side by side, each with a folder of its own.
# The TLS one: a certificate made here, which nothing on the system trusts.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/tls.key" -out "$work/tls.pem" -days 1 \
    -subj /CN=127.0.0.1 >/dev/null 2>&1 || fail "openssl could not make a certificate"
coproc hostile { exec python3 "$here/hostile_server.py" "$work/tls.pem" "$work/tls.key"; }
pids+=("$hostile_PID")
declare -A ports
for _ in 1 2 3 4 5 6 7 8 9; do
    read -r -t 30 mode hostile_port <&"${hostile[0]}" || fail "hostile_server.py did not start"
    ports[$mode]=$hostile_port
done
started=${EPOCHREALTIME/./}
cases=(silent:--world trickle:--world silent:--submit huge:--world wrongtypes:--world wrongtypes:--submit
    controls:--submit redirect:--world notjson:--world garbage:--world tls:--world)
runs=()
for case in "${cases[@]}"; do
    mode=${case%%:*} command=${case#*:}
    case_folder="$work/$mode$command"
    mkdir -p "$case_folder"
    cp "$folder/ゆびさき履歴.jsonl" "$case_folder/"
    records="$(winepath -w "$case_folder/ゆびさき帳 .Txt")"
    what=("$command")
    [ "$command" = --submit ] && what=(--submit 1)
    (
        begin=${EPOCHREALTIME/./}
        scheme=http
        [ "$mode" = tls ] && scheme=https
        (cd "$folder" && exec wine yubisaki.exe --records "$records" "${what[@]}" --server "$scheme://127.0.0.1:${ports[$mode]}") \
            >"$case_folder/out" 2>"$case_folder/err"
        echo "$? $(((${EPOCHREALTIME/./} - begin) / 1000))" >"$case_folder/status"
    ) &
    runs+=($!)
done
for run in "${runs[@]}"; do wait "$run"; done
echo "note: the misbehaving servers took $(((${EPOCHREALTIME/./} - started) / 1000)) ms side by side"
for case in "${cases[@]}"; do
    mode=${case%%:*} command=${case#*:}
    case_folder="$work/$mode$command"
    read -r status took <"$case_folder/status"
    said="$(cat "$case_folder/out" "$case_folder/err")"
    show() { echo "$mode $command: status $status after $took ms: $said"; }
    if [ "$mode" = wrongtypes ]; then
        # The answers are taken apart member by member: what has the wrong type is left out.
        [ "$status" = 0 ] || { show; fail "a board of wrong types ended the command with $status"; }
        [[ "$said" != *世界0位* ]] || { show; fail "a rank that is no number was shown as one"; }
    else
        [ "$status" = 1 ] && [[ "$said" == yubisaki:* ]] || { show; fail "$mode: not one message and status 1"; }
    fi
    # Any control character but the CR LF that ends a line, and the C1 controls in UTF-8.
    LC_ALL=C grep -q -P '[\x00-\x08\x0b\x0c\x0e-\x1f\x7f]|\r(?!$)|\xc2[\x80-\x9f]' "$case_folder/out" "$case_folder/err" &&
        { show | cat -A; fail "$mode: control characters reached the terminal"; }
    case $mode in
        silent | trickle)
            [[ "$said" == *時間内に答えがありません* ]] || { show; fail "$mode: no timeout message"; }
            # 15 s of the whole exchange; the rest is Wine's start on a busy machine.
            [ "$took" -ge 14000 ] && [ "$took" -le 45000 ] || { show; fail "$mode: given up on after $took ms, not 15 s"; }
            ;;
        huge) [[ "$said" == *答えが大きすぎます* ]] || { show; fail "a huge answer was not cut off"; } ;;
        controls) [[ "$said" == *'\x1b'*悪い* ]] || { show; fail "the server's message was not shown escaped"; } ;;
        redirect) [[ "$said" == *307* ]] || { show; fail "a redirect was followed or not told"; } ;;
        notjson) [[ "$said" == *答えが世界記録の形をしていません* ]] || { show; fail "a page was taken for a board"; } ;;
        # Wine's WinHTTP tells a certificate it cannot verify as a failed secure channel.
        tls) [[ "$said" == *安全な接続を作れません* || "$said" == *証明書を確かめられません* ]] ||
            { show; fail "a certificate no one vouches for was not refused"; } ;;
    esac
    echo "ok: $(show)"
done
echo "PASS"
