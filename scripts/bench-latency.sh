#!/usr/bin/env bash
# Builds the release driver, the test server and the statement latency benchmark (build/release)
# and runs it: small statements through unixODBC against the test server on loopback, idle and
# with the client's cores busy (TALVO_LATENCY_BENCH_ROUNDS, TALVO_LATENCY_BENCH_STATEMENTS,
# TALVO_LATENCY_BENCH_CORES). Where PostgreSQL and psqlODBC are installed (Debian's `postgresql`
# and `odbc-postgresql`, for this run only), a scratch PostgreSQL server on loopback gives
# psqlODBC's SELECT 1 beside the driver's; without them the comparison is skipped.
# TALVO_LATENCY_BENCH_DRIVER runs another build of the driver (before and after figures).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/configure-release.sh
cmake --build build/release --target StatementLatencyBench
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs); load: $(cut -d' ' -f1-3 /proc/loadavg)"

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1 || true)
psqlodbc=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so
pg_dir=""
stop_pg() {
  if [ -n "$pg_dir" ]; then
    as_pg "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$pg_dir"
  fi
}
# PostgreSQL refuses to run as root: as root, its commands run as the postgres user.
as_pg() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
if [ -n "$pg_bin" ] && [ -x "$pg_bin/postgres" ] && [ -f "$psqlodbc" ]; then
  pg_dir=$(mktemp -d /tmp/talvo-latency-pg-XXXXXX)
  trap stop_pg EXIT
  [ "$(id -u)" = 0 ] && chown postgres "$pg_dir"
  pg_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  as_pg "$pg_bin/initdb" -D "$pg_dir/data" -U bench --auth=trust >/dev/null
  as_pg "$pg_bin/pg_ctl" -D "$pg_dir/data" -w -l "$pg_dir/log" \
        -o "-h 127.0.0.1 -p $pg_port -k $pg_dir" start >/dev/null
  export TALVO_LATENCY_BENCH_PG="Driver=$psqlodbc;Servername=127.0.0.1;Port=$pg_port;Database=postgres;Username=bench"
else
  echo "PostgreSQL or psqlODBC not installed: no psqlODBC comparison"
fi
build/release/bench/StatementLatencyBench "$@"
