#!/usr/bin/env bash
# postgres_server.sh start|stop DIR: a PostgreSQL server of the tests' own in DIR, on a Unix socket only.
# start writes DIR/address (a postgresql:// address) once the server takes connections; it
# writes nothing, and exits 0, where PostgreSQL is not installed, so the tests that need it skip.
set -euo pipefail
action="$1"
dir="$2"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)"
# PostgreSQL refuses to run as root: root runs it as the postgres user.
as_owner=()
[ "$(id -u)" -eq 0 ] && as_owner=(runuser -u postgres --)

case "$action" in
start)
    "$0" stop "$dir" || true
    rm -rf "$dir"
    if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || { [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; }; then
        echo "postgres_server.sh: no PostgreSQL here; its tests will be skipped" >&2
        exit 0
    fi
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    # A socket's path has room for about 100 bytes: a deep build folder puts it in /tmp.
    socket_dir="$dir"
    if [ ${#dir} -gt 80 ]; then
        socket_dir="/tmp/yubisaki-pg-$(printf '%s' "$dir" | md5sum | cut -c1-12)"
        mkdir -p "$socket_dir"
        [ "$(id -u)" -eq 0 ] && chown postgres "$socket_dir"
        echo "$socket_dir" >"$dir/socket_dir"
    fi
    "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -A trust -U yubisaki --no-sync -E UTF8 >"$dir/initdb.log" 2>&1
    # No TCP at all, fsync off: a throwaway server for tests.
    "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-k $socket_dir -c listen_addresses= -c fsync=off -c max_connections=200" start >/dev/null
    echo "postgresql:///postgres?host=$socket_dir&user=yubisaki" >"$dir/address"
    ;;
stop)
    if [ -n "$bin" ] && [ -f "$dir/data/postmaster.pid" ]; then
        "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    [ -f "$dir/socket_dir" ] && rm -rf "$(cat "$dir/socket_dir")"
    rm -rf "$dir"
    ;;
esac
