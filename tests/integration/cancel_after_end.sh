#!/usr/bin/env bash
# SQLCancel with nothing running, just after a statement ended, under unixODBC and iODBC: the
# cursor is closed in the driver as in the driver manager, so SQLFetch is out of sequence,
# SQLCloseCursor finds no cursor, and SQLExecute and SQLExecDirect run the statement again, under
# both (cancel_after_end.expected); SQLCancel in a need-data sequence and while a statement runs
# do what they did. SQLCancel that stops a fetch (HY008) leaves the cursor as each manager leaves
# its own: closed under unixODBC, open under iODBC (cancel_fetch.<manager>.expected), against the
# test server; with "spark", against the release's shared server of the spark tests
# (tests/spark/spark_env.sh), the cancel with nothing running and while a statement runs.
# Usage: cancel_after_end.sh <driver library> <EndToEndClient> <this folder> <test server>|spark
set -euo pipefail
driver="$1"
client="$2"
here="$3"
server="$4"

if [ "$server" = spark ]; then
  source "$TALVO_TEST_SOURCE_DIR/tests/spark/spark_env.sh"
  make_work gravlin-spark-cancel-after-end
  # A block of one row: each fetch goes to the server, so the cancel finds one under way.
  spark_dsn "$SPARK_FOLDER" RowsFetchedPerBlock=1
  credentials="UID=spark;PWD=any"
  query="SELECT id FROM range(3)"
  # Two tasks asleep for 3 s: long enough for the cancel to find it running, short enough to run
  # again whole.
  long="SELECT count(*) FROM (SELECT reflect('java.lang.Thread', 'sleep', CAST(3000 AS BIGINT)) AS r FROM range(0, 2, 1, 2)) WHERE r IS NULL"
  # No cancelled fetch: Spark's rows come ahead of the fetches, so whether the cancel finds a fetch
  # under way, crosses one that returns its row or lands between two is a race, and one of its
  # outcomes still leaves unixODBC and the driver apart. The test server's timed fetches hold it.
  rows=""
else
  source "$here/client_env.sh"
  source "$here/test_server_env.sh"
  make_work gravlin-cancel-after-end
  # Each statement runs for half a second, so a cancel from another thread 150 ms in finds it
  # running; each block of 10 rows takes 300 ms, so a cancel finds a fetch of the rows query waiting.
  rows="SELECT * FROM generate_rows(1000)"
  start_test_server "$work" "$server" --protocol-version 0xA508 --running-polls 5 --delay GetOperationStatus:100 \
    --max-rows-per-fetch 10 --delay FetchResults:300
  write_gravlin_dsn "$work" "$driver"
  credentials="UID=alice;PWD=wonderland"
  query="SELECT * FROM generate_rows(3)"
  long="$query"
fi
write_iodbc_files "$work"
fetching=()
fetch_expected=(/dev/null /dev/null)
if [ -n "$rows" ]; then
  fetching=("$rows")
  fetch_expected=("$here/cancel_fetch.unixodbc.expected" "$here/cancel_fetch.iodbc.expected")
fi
run_client "$client" "$(loader_library libodbc.so.2)" 2 "DSN=GravlinDSN;$credentials" cancel "$query" "$long" \
  "${fetching[@]}" > "$work/out.unixodbc" || fail "unixODBC: $(cat "$work/out.unixodbc")"
run_iodbc_client "$work" "$client" "$(loader_library libiodbc.so.2)" 4 "DSN=GravlinDSN;$credentials" cancel "$query" \
  "$long" "${fetching[@]}" > "$work/out.iodbc" || fail "iODBC: $(cat "$work/out.iodbc")"
cat "$here/cancel_after_end.expected" "${fetch_expected[0]}" > "$work/expected.unixodbc"
diff "$work/expected.unixodbc" "$work/out.unixodbc" > "$work/diff" || fail "unixODBC: $(cat "$work/diff")"
# iODBC refuses the fetch itself, with its own SQLSTATE.
sed 's/SQLFetch ERROR HY010/SQLFetch ERROR S1010/' "$here/cancel_after_end.expected" |
  cat - "${fetch_expected[1]}" > "$work/expected.iodbc"
diff "$work/expected.iodbc" "$work/out.iodbc" > "$work/diff" || fail "iODBC: $(cat "$work/diff")"
expect_settings_read "$work/driver-logs"
expect_settings_read "$work/iodbc/driver-logs"
echo "cancel after the end ($server): ok"
