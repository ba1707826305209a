#!/usr/bin/env bash
# with_world_server.sh BUNDLE_DIR BROWSER SCRIPT YUBISAKI YUBISAKI_SERVER CORPUS [ARGS...]: yubisaki-server of the
# test's own on 127.0.0.1 with the bundle under /play/, one run of game 8 sent to it by the program and a name
# given; then one browser test on its page.        exit as the script; 77 skipped
set -uo pipefail
bundle_dir="$1" browser="$2" script="$3" program="$4" server="$5" corpus="$6"
shift 6
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/browser_test.sh"
need_bundle_and_browser "$bundle_dir" "$browser"

folder="$(mktemp -d)"
"$server" --listen 127.0.0.1:0 --quiet --data "$folder/server" --web "$bundle_dir" --keys-per-tick 1000 \
    2>"$folder/server.log" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$folder"' EXIT
port="$(port_from_log "$folder/server.log" 's|.*http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' 10)" || { echo "$port"; exit 1; }
address="http://127.0.0.1:$port"
records="$folder/player/r.txt"
mkdir -p "$folder/player"
"$program" --ui headless --records "$records" <"$corpus/game08.txt" >/dev/null
for number in 1 2 3; do
    "$program" --records "$records" --submit "$number" --server "$address" >/dev/null 2>&1 && break
done
"$program" --records "$records" --world-name '<b>太郎</b>' >/dev/null || { echo "FAIL: no name"; exit 1; }
timeout 400 node "$here/$script" "$browser" "$address/" "$@"
