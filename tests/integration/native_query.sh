#!/usr/bin/env bash
# The real driver under unixODBC against the test server in native-query mode: isql and pyodbc run
# USE, DDL, INSERT and SELECT statements (rows with NULLs read back) and read a server error with its SQLSTATE; the server's request
# log shows what reached it; a refused fast executemany leaves the next statement working.
# Usage: native_query.sh <driver library> <test server> <this folder>
set -euo pipefail
driver="$1"
server="$2"
here="$3"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-native

# Native parameters come with the Spark protocols.
start_test_server "$work" "$server" --protocol-version 0xA508
write_gravlin_dsn "$work" "$driver" UseNativeQuery=1 UseSqlStateFromServer=1

# isql runs one statement per line; the last one fails on the server and isql prints its error.
out=$(printf 'USE default\nCREATE TABLE native_query_isql (a INT)\nINSERT INTO native_query_isql VALUES (41);\nSELECT a + 1 FROM native_query_isql\nUSE no_such_schema\n' |
      run_client isql -v -b GravlinDSN alice wonderland 2>&1) || true
echo "$out"
grep -q "SQLRowCount returns -1" <<< "$out" || fail "isql saw no row-count result: $out"
grep -q "| 42 " <<< "$out" || fail "isql did not show the selected row: $out"
grep -q "1 rows fetched" <<< "$out" || fail "isql fetched no row: $out"
# As from Spark: its NoSuchDatabaseException is a syntax or access error (ODBC 2's 37000 to isql).
grep -q "37000" <<< "$out" || fail "isql did not report a syntax or access error: $out"
grep -q "SCHEMA_NOT_FOUND" <<< "$out" || fail "isql did not show the server's message: $out"

run_client /usr/bin/python3 "$here/native_query.py" || fail "pyodbc"

stop_test_server INT
log="$work/requests.log"
# Each statement reached the server once, and isql's prepared SELECT one zero-row query more that
# described its columns; the two USE of a missing schema failed there (status 3). pyodbc's
# floating-point round trips are 1 + 3 x 61 statements of their own, its long texts 1 + 10,000
# (one a parameter set) + 3 + 1, its exact values 1 + 21 INSERT (one a row of its 18 cases) + 18
# SELECT.
executed=$(awk -F'\t' '$1 == "ExecuteStatement"' "$log" | wc -l)
failed=$(awk -F'\t' '$1 == "ExecuteStatement" && $2 == 3' "$log" | wc -l)
[ "$executed" -eq 10250 ] || fail "expected 10250 statements, the server saw $executed: $(tail -5 "$log")"
[ "$failed" -eq 2 ] || fail "expected 2 failed statements, the server saw $failed: $(cat "$log")"
expect_settings_read "$work/driver-logs"
echo "native query: ok"
