#!/usr/bin/env bash
# A prepared query executed again after its cursor was left in each way (SparkClient's
# re-execution cases), in both modes, with the rows in one fetch block and in several, against
# the test server answering as Spark's own server does (no rows in the execution's reply: every
# operation stays open until the driver closes it, and it must close each run's) and with direct
# results, under unixODBC.
# Usage: reexecute.sh <driver library> <test server> <SparkClient> <this folder>
set -euo pipefail
driver="$1"
server="$2"
client="$3"
here="$4"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-reexecute
for answers in no-direct-results direct-results; do
  # Native parameters come with the Spark protocols; without direct results as Spark's own server.
  options=(--protocol-version 0xA508)
  [ "$answers" = direct-results ] || options+=(--no-direct-results)
  start_test_server "$work" "$server" "${options[@]}"
  write_gravlin_dsn "$work" "$driver"
  for native in 0 1; do
    for block in 10 10000; do
      text="DSN=GravlinDSN;UID=alice;PWD=wonderland;UseNativeQuery=$native;RowsFetchedPerBlock=$block"
      run_client "$client" "$text" "reexec_$native" reexecute > "$work/out" ||
        fail "$answers, UseNativeQuery=$native, RowsFetchedPerBlock=$block: $(grep -v '^ok' "$work/out")"
    done
  done
  stop_test_server
  if [ "$answers" = no-direct-results ]; then
    # Each session closed every operation it made, each close accepted, but perhaps its last
    # statement's, whose close waits for the connection's next call and goes with the session.
    left=$(awk -F'\t' '
      $1 == "OpenSession" { opened = 0; closed = 0 }
      $1 ~ /^(ExecuteStatement|GetCatalogs|GetSchemas|GetTables|GetTableTypes|GetColumns|GetTypeInfo|GetFunctions|GetPrimaryKeys|GetCrossReference)$/ { ++opened }
      $1 == "CloseOperation" && $2 == 0 { ++closed }
      $1 == "CloseOperation" && $2 != 0 { ++refused }
      $1 == "CloseSession" && (opened - closed > 1) { print opened " made, " closed " closed" }
      END { if (refused) print refused " closes refused" }' "$work/requests.log")
    [ -z "$left" ] || fail "$answers: operations left open: $left"
  fi
done
echo "re-execution: ok"
