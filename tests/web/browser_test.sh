# browser_test.sh: what the scripts that run a browser test share; sourced, not run.
browser_test_folder="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Exits 77 (skipped) unless the bundle in $1 is built, puppeteer-core is
# installed beside this script and the browser $2 (chromium or firefox) is here.
need_bundle_and_browser() {
    local bundle_dir="$1" browser="$2" names="" name
    [ -f "$bundle_dir/yubisaki.wasm" ] || { echo "SKIP: no bundle in $bundle_dir"; exit 77; }
    [ -d "$browser_test_folder/node_modules/puppeteer-core" ] ||
        { echo "SKIP: puppeteer-core is not installed (tools/setup.sh installs it)"; exit 77; }
    case "$browser" in
        chromium) names="${YUBISAKI_CHROMIUM:-chromium}" ;;
        firefox) names="${YUBISAKI_FIREFOX:-firefox-esr firefox}" ;;
    esac
    for name in $names; do command -v "$name" >/dev/null 2>&1 && return 0; done
    echo "SKIP: $browser is not installed"
    exit 77
}

# Prints the port that a server started on port 0 names in its log $1, as
# the sed script $2 finds it, waiting $3 seconds at most; without one, the
# log and the failure are told and the status is 1.
port_from_log() {
    local log="$1" find="$2" port=""
    for _ in $(seq $(($3 * 20))); do
        port="$(sed -n "$find" "$log")"
        [ -n "$port" ] && { echo "$port"; return 0; }
        sleep 0.05
    done
    cat "$log"
    echo "FAIL: the server did not start"
    return 1
}
