#!/usr/bin/env bash
# The driver worked from several threads at once, for ThreadSanitizer (scripts/tsan.sh): 8 threads
# connect by DSN (read through the installer library while the others connect), fetch a query's
# rows with a fetch heartbeat registered and disconnect, round after round, in native mode and in
# the default mode (a statement the engine translates and one it passes on as written); then
# SQLCancel races
# the execution and the delayed fetches of one connection, each round ending with every row or
# with HY008 after an exact prefix of them.
# Usage: thread_churn.sh <driver library> <test server> <ThreadChurnClient> <this folder>
# CHURN_ROUNDS (connections per thread) and CANCEL_ROUNDS set the length.
set -euo pipefail
driver="$1"
server="$2"
client="$3"
here="$4"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-churn

# Blocks of 10 rows, each after 20 ms: a cancel finds the fetch waiting for the next block.
start_test_server "$work" "$server" --max-rows-per-fetch 10 --delay FetchResults:20 --builder-tables default
write_gravlin_dsn "$work" "$driver" UseNativeQuery=1 RowsFetchedPerBlock=10 FetchHeartbeatInterval=1
credentials="UID=alice;PWD=wonderland"
run_client "$client" churn "DSN=GravlinDSN;$credentials" 8 "${CHURN_ROUNDS:-6}" "SELECT * FROM generate_rows(30)" ||
  fail "connects and disconnects on 8 threads"
# The default mode: translated (the table's columns read while preparing), and passed on as
# written (the engine refuses the table function).
for query in "SELECT a, c FROM t WHERE a > 0 ORDER BY a" "SELECT * FROM generate_rows(30)"; do
  run_client "$client" churn "DSN=GravlinDSN;UseNativeQuery=0;$credentials" 8 "${CHURN_ROUNDS:-6}" "$query" ||
    fail "connects and disconnects on 8 threads in the default mode: $query"
done
run_client "$client" cancel "DSN=GravlinDSN;$credentials" "${CANCEL_ROUNDS:-300}" 50 120 ||
  fail "SQLCancel against execution and delayed fetches"
stop_test_server INT
echo "thread churn: ok"
