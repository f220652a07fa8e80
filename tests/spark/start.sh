#!/usr/bin/env bash
# Starts a release's shared server for the real-Spark tests, after stopping one an interrupted run
# left in its folder, and sends it a first DDL statement: DROP TABLE IF EXISTS of a missing table
# opens the catalog and reads Spark's error texts, which every test's DDL needs. A server that
# answers it with an error is started once more (its install checked again); what the server's log
# says of the error is printed, so a run that fails shows why.
# Usage: start.sh <spark-server.sh> <release> <folder>
set -euo pipefail
script="$1" release="$2" folder="$3"
source "$TALVO_TEST_SOURCE_DIR/tests/spark/spark_env.sh"
make_work gravlin-spark-start

# first_ddl: the driver's answer (through isql, native mode) to the first DDL statement; fails on
# an error.
first_ddl() {
  local out
  spark_dsn "$folder"
  out=$(echo "DROP TABLE IF EXISTS gravlin_start_probe" |
        run_client isql -v -b -k "DSN=GravlinDSN;UID=start;PWD=any;UseNativeQuery=1" 2>&1) || true
  echo "$out"
  ! grep -q "ERROR" <<< "$out"
}

# server_causes: the first Java error of the server's log, and each of its causes.
server_causes() {
  grep -m1 -E 'ExceptionInInitializerError|NoClassDefFoundError|OutOfMemoryError|Too many open files' "$folder/server.log" || true
  grep -E '^Caused by: ' "$folder/server.log" | sort | uniq -c | sort -rn | head -10 || true
}

for attempt in 1 2; do
  bash "$script" stop "$folder"
  # Every real-Spark test of the release shares this server, the 1M-row fetch among them: with
  # 768 MiB of heap it stalled for good once under a loaded machine.
  if ! port=$(GRAVLIN_SPARK_MEMORY="${GRAVLIN_SPARK_MEMORY:-2g}" bash "$script" start "$release" "$folder" --light); then
    fail "the Spark $release Thrift server could not be installed or started (above)"
  fi
  if answer=$(first_ddl); then
    echo "$(cat "$folder/started"), port $port"
    exit 0
  fi
  {
    echo "Spark $release ($(cat "$folder/started")) answered its first DDL statement with an error (try $attempt):"
    echo "$answer" | head -5
    echo "its log:"
    server_causes
    echo "open files: $(ulimit -Sn) (at most $(ulimit -Hn)); processes: $(ulimit -u)"
  } >&2
  bash "$script" verify "$release" >&2 || true
done
bash "$script" stop "$folder"
fail "Spark $release answered its first DDL statement with an error twice (above)"
