#!/usr/bin/env bash
# in_browser.sh: serves the bundle with Python's http.server and runs one browser test on it.
#   in_browser.sh BUNDLE_DIR BROWSER SCRIPT [ARGS...]     exit as the script; 77 skipped
set -uo pipefail
bundle_dir="$1"
browser="$2"
script="$3"
shift 3
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/browser_test.sh"
need_bundle_and_browser "$bundle_dir" "$browser"

# Port 0: the system picks a free one, so parallel tests never share a server.
log="$(mktemp)"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$bundle_dir" >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$log"' EXIT
port="$(port_from_log "$log" 's/^Serving HTTP on [^ ]* port \([0-9]*\).*/\1/p' 5)" || { echo "$port"; exit 1; }
timeout 400 node "$here/$script" "$browser" "http://127.0.0.1:$port/index.html" "$@"
