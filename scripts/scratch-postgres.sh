# Sourced by the benchmark scripts: where PostgreSQL and psqlODBC are installed (Debian's
# `postgresql` and `odbc-postgresql`, for the run only), starts a scratch PostgreSQL server on
# loopback, stopped when the script exits, and sets talvo_pg_connection to psqlODBC's connection
# string for it; without them talvo_pg_connection stays empty.
talvo_pg_connection=""
talvo_pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1 || true)
talvo_psqlodbc=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so
talvo_pg_dir=""
# PostgreSQL refuses to run as root: as root, its commands run as the postgres user.
talvo_as_pg() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
talvo_stop_pg() {
  if [ -n "$talvo_pg_dir" ]; then
    talvo_as_pg "$talvo_pg_bin/pg_ctl" -D "$talvo_pg_dir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$talvo_pg_dir"
    talvo_pg_dir=""
  fi
}
if [ -n "$talvo_pg_bin" ] && [ -x "$talvo_pg_bin/postgres" ] && [ -f "$talvo_psqlodbc" ]; then
  talvo_pg_dir=$(mktemp -d /tmp/talvo-bench-pg-XXXXXX)
  trap talvo_stop_pg EXIT
  if [ "$(id -u)" = 0 ]; then chown postgres "$talvo_pg_dir"; fi
  talvo_pg_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  talvo_as_pg "$talvo_pg_bin/initdb" -D "$talvo_pg_dir/data" -U bench --auth=trust >/dev/null
  talvo_as_pg "$talvo_pg_bin/pg_ctl" -D "$talvo_pg_dir/data" -w -l "$talvo_pg_dir/log" \
        -o "-h 127.0.0.1 -p $talvo_pg_port -k $talvo_pg_dir" start >/dev/null
  talvo_pg_connection="Driver=$talvo_psqlodbc;Servername=127.0.0.1;Port=$talvo_pg_port;Database=postgres;Username=bench"
else
  echo "PostgreSQL or psqlODBC not installed: no psqlODBC comparison"
fi
