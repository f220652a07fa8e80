#!/usr/bin/env bash
# The real driver against the test server, each query fetched cell by cell (rowsets of one row,
# the first column unbound) and in bulk, and compared by BulkFetchClient: every server type with
# NULLs, multi-byte and long text, decimals of scales 0, 4 and 38 and a decimal cut to its
# column's scale (the result's own warning), and values that fail their conversion here and there
# (a failed value fails its whole fetch, and the next fetch goes on after it), as column sets,
# Arrow and LZ4 Arrow, in sub-pages of 50 rows: 150 rows make three blocks, so a rowset of 7
# straddles two block boundaries and rowsets of 333 and 1000 outrun the result (300 rows in blocks
# of 100 crossed the same boundaries in twice the time); then a FetchResults that fails on its
# second call, both roads compared row by row;
# then a cancel while the rows are read, and a disconnect while the driver fetches ahead.
# Each part runs on its own test server, so ctest runs them side by side: one result form's
# comparisons (columns, arrow or arrow-lz4), or the failed fetch, the cancel and the disconnect
# (faults).
# Usage: bulk_fetch.sh <driver library> <test server> <BulkFetchClient> <this folder> <part>
set -euo pipefail
driver="$1"
server="$2"
client="$3"
here="$4"
part="$5"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-bulk

cat > "$work/init.sql" <<'SQL'
CREATE TABLE cut (k INT, d DECIMAL(10,2), v STRING);
INSERT INTO cut VALUES (1, '1e-401', 'a'), (2, NULL, 'b'), (3, '2.5', NULL), (4, '7e-402', 'd');
CREATE TABLE fails (k INT, s INT, b BIGINT, t STRING, ts TIMESTAMP, d DECIMAL(10,2));
INSERT INTO fails SELECT id, CASE WHEN id % 37 = 5 OR id = 200 THEN 100000 + id ELSE id END,
  CASE WHEN id % 29 = 11 OR id = 200 THEN 1234567 ELSE id END, CASE WHEN id % 41 = 3 THEN 'x' || id ELSE id END,
  CASE WHEN id % 43 = 8 THEN '2000-01-02 03:04:05' ELSE '2000-01-02 00:00:00' END,
  CASE WHEN id % 10 = 4 THEN NULL ELSE id * 0.25 END FROM generate_rows(300);
SQL
start_test_server "$work" "$server" --schema sales --init-sql "$work/init.sql"
write_gravlin_dsn "$work" "$driver" UseNativeQuery=1
credentials="UID=alice;PWD=wonderland"
base="DRIVER={Gravlin};Host=127.0.0.1;Port=$port;AuthMech=3;ThriftTransport=1;SSL=0;UseNativeQuery=1;$credentials;RowsFetchedPerBlock=50"
forms=("EnableArrow=0" "EnableArrow=1;EnableQueryResultLZ4Compression=0" "EnableArrow=1;EnableQueryResultLZ4Compression=1")
case "$part" in
  columns) compared=("${forms[0]}") ;;
  arrow) compared=("${forms[1]}") ;;
  arrow-lz4) compared=("${forms[2]}") ;;
  faults) compared=() ;;
  *) fail "unknown part $part" ;;
esac

rows="SELECT id, * , CAST(price AS DECIMAL(12,0)) AS p0, CAST(price AS DECIMAL(16,4)) AS p4,
  CAST(price AS DECIMAL(38,38)) AS p38, name || ' Grüße 日本 😀' AS wide, replace(hex(zeroblob(40)), '00', code) AS long_text
  FROM generate_rows(150)"
for settings in "${compared[@]}"; do
  run_client "$client" matrix "$base;$settings" "$rows" > "$work/out" 2> "$work/err" ||
    fail "rows ($settings): $(tail -c 4000 "$work/err")"
  grep -q ' passed, 0 failed$' "$work/out" || fail "rows ($settings): $(cat "$work/out")"
  # The driver logs this short one at TRACE into its own folder: the bulk road must show. (TRACE
  # over the long ones made them half as slow again under the sanitizers.)
  sed -i 's/^LogLevel=.*/LogLevel=6/' "$work/talvo.gravlin.ini"
  run_client "$client" matrix "$base;$settings" "SELECT k, d, v FROM cut ORDER BY k" failing > "$work/out" 2> "$work/err" ||
    fail "decimal cut ($settings): $(tail -c 4000 "$work/err")"
  sed -i 's/^LogLevel=.*/LogLevel=4/' "$work/talvo.gravlin.ini"
  grep -q '^01000 records: 2$' "$work/out" || fail "decimal cut ($settings): $(cat "$work/out")"
  run_client "$client" matrix "$base;$settings" "SELECT k, * FROM fails ORDER BY k" failing > "$work/out" 2> "$work/err" ||
    fail "values that fail ($settings): $(tail -c 4000 "$work/err")"
  grep -q ' passed, 0 failed$' "$work/out" || fail "values that fail ($settings): $(cat "$work/out")"
done
stop_test_server INT
if [ "$part" != faults ]; then
  grep -rq "FetchSegments" "$work/driver-logs" || fail "no fetch took the bulk road"
  echo "bulk fetch ($part): ok"
  exit 0
fi

# A fetch that fails on the second block of 5 rows: the same rows, then the same error twice.
for settings in "${forms[@]}"; do
  for size in 1 5; do
    start_test_server "$work" "$server" --max-rows-per-fetch 5 --fail-after "FetchResults:1:22012:Division by zero"
    run_client "$client" dump \
      "DRIVER={Gravlin};Host=127.0.0.1;Port=$port;AuthMech=3;ThriftTransport=1;SSL=0;UseNativeQuery=1;$credentials;RowsFetchedPerBlock=5;EnableDirectResults=0;AutoReconnect=0;$settings" \
      "SELECT * FROM generate_rows(12)" "$size" > "$work/dump.$size" 2> "$work/err" ||
      fail "failed fetch ($settings, rowset $size): $(cat "$work/err")"
    stop_test_server
  done
  diff "$work/dump.1" "$work/dump.5" > "$work/diff" || fail "failed fetch ($settings): $(cat "$work/diff")"
  [ "$(grep -c '^error 22012|' "$work/dump.5")" -eq 2 ] || fail "failed fetch ($settings): $(tail -2 "$work/dump.5")"
done
# A cancel while the rows come slowly: HY008 after the result's first rows, on both roads.
start_test_server "$work" "$server" --delay FetchResults:200 --max-rows-per-fetch 100
for settings in "${forms[0]}" "${forms[2]}"; do
  run_client "$client" cancel \
    "DRIVER={Gravlin};Host=127.0.0.1;Port=$port;AuthMech=3;ThriftTransport=1;SSL=0;UseNativeQuery=1;$credentials;RowsFetchedPerBlock=100;EnableDirectResults=0;$settings" \
    "SELECT id, * FROM generate_rows(1000)" 700 > "$work/out" 2> "$work/err" ||
    fail "cancel ($settings): $(cat "$work/out" "$work/err")"
done
stop_test_server
# A disconnect while the prefetch thread waits for a block: the statement goes first, its fetch
# ended (the server answers within the driver's grace) or cut (it would answer later), and only
# then the connections it used; the client dies if a connection is freed under the fetch.
for delay in 400 3000; do
  start_test_server "$work" "$server" --delay FetchResults:$delay
  run_client "$client" disconnect-fetching \
    "DRIVER={Gravlin};Host=127.0.0.1;Port=$port;AuthMech=3;ThriftTransport=1;SSL=0;UseNativeQuery=1;$credentials;RowsFetchedPerBlock=100;EnableDirectResults=0" \
    "SELECT id, * FROM generate_rows(1000)" > "$work/out" 2> "$work/err" ||
    fail "disconnect while fetching (delay $delay): $(cat "$work/out" "$work/err")"
  after=$(sed -n 's/^disconnect: 0 after \([0-9]*\) ms$/\1/p' "$work/out")
  [ -n "$after" ] && [ "$after" -lt 2500 ] || fail "disconnect while fetching (delay $delay): $(cat "$work/out")"
  echo "FetchResults delayed $delay ms, $(cat "$work/out")"
  stop_test_server
done
echo "bulk fetch ($part): ok"
