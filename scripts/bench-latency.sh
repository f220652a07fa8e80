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

source scripts/scratch-postgres.sh
if [ -n "$talvo_pg_connection" ]; then
  export TALVO_LATENCY_BENCH_PG="$talvo_pg_connection"
fi
build/release/bench/StatementLatencyBench "$@"
