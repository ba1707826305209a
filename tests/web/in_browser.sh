#!/usr/bin/env bash
# in_browser.sh: serves the bundle with Python's http.server and runs one browser test on it.
#   in_browser.sh BUNDLE_DIR BROWSER SCRIPT [ARGS...]     exit as the script; 77 skipped
set -uo pipefail
bundle_dir="$1"
browser="$2"
script="$3"
shift 3
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
[ -f "$bundle_dir/yubisaki.wasm" ] || { echo "SKIP: no bundle in $bundle_dir"; exit 77; }
[ -d "$here/node_modules/puppeteer-core" ] || { echo "SKIP: puppeteer-core is not installed (tools/setup.sh installs it)"; exit 77; }
case "$browser" in
    chromium) names="${YUBISAKI_CHROMIUM:-chromium}" ;;
    firefox) names="${YUBISAKI_FIREFOX:-firefox-esr firefox}" ;;
esac
found=""
for name in $names; do command -v "$name" >/dev/null 2>&1 && found="$name" && break; done
[ -n "$found" ] || { echo "SKIP: $browser is not installed"; exit 77; }

# Port 0: the system picks a free one, so parallel tests never share a server.
log="$(mktemp)"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$bundle_dir" >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$log"' EXIT
port=""
for _ in $(seq 100); do
    port="$(sed -n 's/^Serving HTTP on [^ ]* port \([0-9]*\).*/\1/p' "$log")"
    [ -n "$port" ] && break
    sleep 0.05
done
[ -n "$port" ] || { cat "$log"; echo "FAIL: the server did not start"; exit 1; }
timeout 400 node "$here/$script" "$browser" "http://127.0.0.1:$port/index.html" "$@"
