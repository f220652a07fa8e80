#!/usr/bin/env bash
# Builds the release driver, the test server and the fetch benchmark (build/release) and runs the
# benchmark: the driver through unixODBC against the test server on loopback, beside its
# baselines, the cases interleaved in rounds (TALVO_NATIVE_BENCH_ROUNDS, default and least 5).
# TALVO_NATIVE_BENCH_ROWS shortens the run (default 1,000,000 rows); arguments go to the benchmark
# (--skip-rounds for the memory and overlap figures alone, --case bound_columns for one run of one
# case under a profiler). Where PostgreSQL and psqlODBC are installed (Debian's `postgresql` and
# `odbc-postgresql`, for this run only), a scratch PostgreSQL server on loopback gives psqlODBC's
# bound fetch of the same rows in the rounds (TALVO_NATIVE_BENCH_PG); without them it is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/configure-release.sh
cmake --build build/release --target NativeFetchBench
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs); load: $(cut -d' ' -f1-3 /proc/loadavg)"
source scripts/scratch-postgres.sh
if [ -n "$talvo_pg_connection" ]; then
  export TALVO_NATIVE_BENCH_PG="$talvo_pg_connection"
fi
build/release/bench/NativeFetchBench "$@"
