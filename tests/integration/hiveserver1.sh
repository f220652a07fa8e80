#!/usr/bin/env bash
# The real driver end to end against the test server's HiveServer1 mode (SparkServerType=1) at
# Hive 0.8 and 0.13, under unixODBC (isql, pyodbc, our client): rows of every type through
# SQLGetData in pieces and through bound row arrays, a failing statement, USE seen by a second
# statement, the system-environment table read by the engine, the catalog functions; no
# OpenSession is ever sent, the Hive version from "set -v" decides whether clean follows a
# statement, a server without SharkServer in its java command is refused; a connection dropped at a SELECT's first fetch (executed again) and at a later one
# (08S01); a row whose binary value holds a TAB byte refused with its error, never shifted; a DEBUG
# log that never shows a server-side property's secret value.
# Usage: hiveserver1.sh <driver library> <test server> <EndToEndClient> <this folder>
set -euo pipefail
driver="$1"
server="$2"
client="$3"
here="$4"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-hs1

cat > "$work/init.sql" <<'SQL'
CREATE TABLE sales.orders (id INT, amount DECIMAL(8,3));
INSERT INTO sales.orders VALUES (1, 12.5), (2, NULL);
SQL
unixodbc=$(loader_library libodbc.so.2)
export DSN_STACK="Host=127.0.0.1\nSparkServerType=1"
# Rows 0 to 7: the binary value of row 9 holds a TAB byte.
query="SELECT * FROM generate_rows(8)"

# start_hs1 <server options...>: the server in its HiveServer1 mode and a DSN for it.
start_hs1() {
  start_test_server "$work" "$server" --hiveserver1 --schema sales --init-sql "$work/init.sql" "$@"
  write_gravlin_dsn "$work" "$driver"
}

for version in 0.8 0.13; do
  start_hs1 --hive-version "$version"
  run_client "$client" "$unixodbc" 2 "DSN=GravlinDSN" getdata "$query" > "$work/getdata" ||
    fail "Hive $version, SQLGetData: $(cat "$work/getdata")"
  [ "$(wc -l < "$work/getdata")" -eq 8 ] || fail "Hive $version: not 8 rows: $(cat "$work/getdata")"
  run_client "$client" "$unixodbc" 2 "DSN=GravlinDSN" bound "$query" > "$work/bound" ||
    fail "Hive $version, bound: $(cat "$work/bound")"
  diff "$work/getdata" "$work/bound" > "$work/diff" || fail "Hive $version, SQLGetData and bound differ: $(cat "$work/diff")"
  # The values HiveServer2 gives, but for the two interval columns.
  diff <(head -8 "$here/generate_rows_12.expected" | cut -d'|' -f1-15) <(cut -d'|' -f1-15 "$work/getdata") > "$work/diff" ||
    fail "Hive $version, the values: $(cat "$work/diff")"
  # A text row cannot carry a value that holds a TAB: row 9 is refused after rows 0 to 8, not
  # returned shifted.
  if run_client "$client" "$unixodbc" 2 "DSN=GravlinDSN" getdata "SELECT * FROM generate_rows(12)" > "$work/tab"; then
    fail "Hive $version: the row with a TAB was returned: $(cat "$work/tab")"
  fi
  diff <(head -9 "$here/generate_rows_12.expected" | cut -d'|' -f1-15) <(head -9 "$work/tab" | cut -d'|' -f1-15) > "$work/diff" ||
    fail "Hive $version, rows before the TAB: $(cat "$work/diff")"
  [ "$(sed -n 10p "$work/tab")" = "HY000|[Talvo][Gravlin] (100950) A row from the HiveServer1 server has 18 TAB-separated fields for 17 columns: a value holds a TAB, which the HiveServer1 protocol cannot carry, so the row is refused rather than returned with its columns shifted." ] ||
    fail "Hive $version, the row with a TAB: $(cat "$work/tab")"
  printf '%s\n' "SELECT id, amount FROM sales.orders ORDER BY id" |
    run_client isql -b -d'|' GravlinDSN > "$work/isql" 2>&1 || fail "isql, Hive $version: $(cat "$work/isql")"
  [ "$(cat "$work/isql")" = "$(printf '1|12.500\n2|')" ] || fail "isql, Hive $version: $(cat "$work/isql")"
  run_client /usr/bin/python3 "$here/hiveserver1.py" statements "DSN=GravlinDSN" ||
    fail "pyodbc statements, Hive $version"
  run_client /usr/bin/python3 "$here/hiveserver1.py" pkfk "DSN=GravlinDSN;EnablePKFK=1" ||
    fail "pyodbc primary keys, Hive $version"
  stop_test_server INT
  log="$work/requests.log"
  if grep -q "^OpenSession" "$log"; then fail "Hive $version: an OpenSession was sent: $(cat "$log")"; fi
  grep -q "^execute	0	.*set -v" "$log" || fail "Hive $version: no set -v: $(cat "$log")"
  grep -q "^clean	0" "$log" || fail "Hive $version: no clean: $(cat "$log")"
done

# Before Hive 0.8 no clean follows a statement.
start_hs1 --hive-version 0.7
printf '%s\n' "SELECT id FROM sales.orders" | run_client isql -b GravlinDSN > "$work/isql" 2>&1 ||
  fail "isql, Hive 0.7: $(cat "$work/isql")"
stop_test_server INT
if grep -q "^clean" "$work/requests.log"; then fail "Hive 0.7: clean sent: $(cat "$work/requests.log")"; fi

# No SharkServer in the java command: not a Spark server.
start_hs1 --no-java-command
run_client /usr/bin/python3 "$here/hiveserver1.py" refused "DSN=GravlinDSN" > "$work/refused" ||
  fail "refused: $(cat "$work/refused")"
grep -q "^HY000 .*The server is not a Spark server" "$work/refused" || fail "refused with: $(cat "$work/refused")"
stop_test_server

# The link lost at the first fetch of the SELECT: it runs again and every row arrives. The loss is
# placed after the SELECT's text, not by a count of the connect's own fetches: on two loaded cores
# that count differed between runs, and three measured attempts in a row missed.
start_hs1 --drop-after-text "fetchN:generate_rows"
run_client "$client" "$unixodbc" 2 "DSN=GravlinDSN;RowsFetchedPerBlock=5" getdata "$query" > "$work/again" ||
  fail "dropped at the first fetch: $(cat "$work/again" "$work/requests.log")"
stop_test_server INT
executions=$(grep -c "^execute	.*generate_rows" "$work/requests.log" || true)
[ "$executions" -eq 2 ] || fail "dropped at the first fetch: $executions executions: $(cat "$work/requests.log")"
diff "$work/getdata" "$work/again" > "$work/diff" || fail "rows after the first fetch dropped: $(cat "$work/diff")"

# Lost after the first rows (at the SELECT's second fetch): those rows, then 08S01.
start_hs1 --drop-after-text "fetchN+1:generate_rows"
if run_client "$client" "$unixodbc" 2 "DSN=GravlinDSN;RowsFetchedPerBlock=5" getdata "$query" > "$work/out" ||
   ! grep -q "^08S01|" "$work/out"; then
  fail "the loss after the first rows: $(cat "$work/out")"
fi
head -5 "$work/getdata" | diff - <(head -5 "$work/out") > "$work/diff" || fail "rows before the loss: $(cat "$work/diff")"
stop_test_server INT
[ "$(grep -c "^execute	.*generate_rows" "$work/requests.log")" -eq 1 ] ||
  fail "executed again after rows were read: $(cat "$work/requests.log")"

# Every generated text refused as a semantic error: the client sends the application's text in
# the server's quoting instead, and nothing for one with an ODBC escape.
start_hs1 --fail-text "execute:INSERT INTO TABLE:42000:ParseException cannot recognize input" \
  --fail-text "execute: AS C_:42000:ParseException cannot recognize input"
run_client /usr/bin/python3 "$here/hiveserver1.py" fallback "DSN=GravlinDSN" || fail "pyodbc fallback texts"
stop_test_server INT
grep -qF "INSERT INTO sales.notes VALUES (1, 'C:\\\\\\\\new'), (2, 'it\\\\'s')" "$work/requests.log" ||
  fail "the INSERT in the server's quoting: $(cat "$work/requests.log")"
if grep -q "^execute	.*{fn" "$work/requests.log"; then fail "sent with its ODBC escape: $(cat "$work/requests.log")"; fi

# A server-side property's value stays out of a DEBUG log, and reaches the server.
start_hs1
write_gravlin_dsn "$work" "$driver" "SSP_hive.secret.key=hunter2-in-the-log"
sed -i 's/^LogLevel=.*/LogLevel=6/' "$work/talvo.gravlin.ini"
rm -f "$work/driver-logs/"*
printf '%s\n' "SELECT id FROM sales.orders" | run_client isql -b GravlinDSN > "$work/isql" 2>&1 ||
  fail "isql with a secret: $(cat "$work/isql")"
stop_test_server INT
expect_settings_read "$work/driver-logs"
if grep -rq "hunter2-in-the-log" "$work/driver-logs"; then fail "the secret is in the log"; fi
grep -rq "set hive.secret.key=\*\*\*\*\*" "$work/driver-logs" || fail "no masked set statement in the log"
grep -q "^execute	0	.*set hive.secret.key=hunter2-in-the-log" "$work/requests.log" ||
  fail "the property did not reach the server: $(cat "$work/requests.log")"
echo "hiveserver1: ok"
