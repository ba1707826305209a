#!/usr/bin/env bash
# postgres_server.sh start|stop DIR: a PostgreSQL server of the tests' own, on a Unix socket only.
# start writes DIR/address (a postgresql:// address) once the server takes connections; it
# writes nothing, and exits 0, where PostgreSQL is not installed, so the tests that need it skip.
# The server's own files live in a folder of their own under /tmp, which the postgres user can
# reach whatever the build folder's modes (root's home is closed to it), and whose socket path
# stays short.
set -euo pipefail
action="$1"
dir="$2"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)"
# PostgreSQL refuses to run as root: root runs it as the postgres user.
as_owner=()
[ "$(id -u)" -eq 0 ] && as_owner=(runuser -u postgres --)

stop() {
    [ -f "$dir/server_dir" ] || return 0
    local server_dir
    server_dir="$(cat "$dir/server_dir")"
    if [ -n "$bin" ] && [ -f "$server_dir/data/postmaster.pid" ]; then
        "${as_owner[@]}" "$bin/pg_ctl" -D "$server_dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$server_dir"
}

case "$action" in
start)
    stop || true
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || { [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; }; then
        echo "postgres_server.sh: no PostgreSQL here; its tests will be skipped" >&2
        exit 0
    fi
    server_dir="$(mktemp -d /tmp/yubisaki-pg-XXXXXXXX)"
    echo "$server_dir" >"$dir/server_dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$server_dir"
    chmod 0700 "$server_dir"
    "${as_owner[@]}" "$bin/initdb" -D "$server_dir/data" -A trust -U yubisaki --no-sync -E UTF8 \
        >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    # No TCP at all, fsync off: a throwaway server for tests.
    "${as_owner[@]}" "$bin/pg_ctl" -D "$server_dir/data" -l "$server_dir/server.log" -w -t 60 \
        -o "-k $server_dir -c listen_addresses= -c fsync=off -c max_connections=200" start >/dev/null ||
        { cat "$server_dir/server.log" >&2; exit 1; }
    echo "postgresql:///postgres?host=$server_dir&user=yubisaki" >"$dir/address"
    ;;
stop)
    stop
    rm -rf "$dir"
    ;;
esac
