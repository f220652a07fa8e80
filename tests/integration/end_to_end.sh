#!/usr/bin/env bash
# The real driver end to end against the test server in native-query mode, under unixODBC (isql,
# iusql, pyodbc, our client) and iODBC (our client, 4-byte SQLWCHAR): every server type with NULLs
# served as column sets, as Arrow and as Arrow with LZ4, read through SQLGetData in pieces and
# through bound row arrays and compared value by value; connection by DSN and by connection string;
# native parameters, USE, a server error with its SQLSTATE; SQLCancel while the server runs a
# statement and while rows are fetched, and at random points in rounds (column sets and Arrow);
# SQLCancel and closing while the server is stopped in the middle of a fetch.
# Usage: end_to_end.sh <driver library> <test server> <EndToEndClient> <this folder>
set -euo pipefail
driver="$1"
server="$2"
client="$3"
here="$4"
same() { # what, expected file, actual file
  diff "$2" "$3" > "$work/diff" || fail "$1: $(cat "$work/diff")"
}

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-e2e

# VOID and TIMESTAMP_LTZ columns, which Spark sends as Arrow's null type and as text.
cat > "$work/init.sql" <<'SQL'
CREATE TABLE void_ltz (k INT, t TIMESTAMP_LTZ, v VOID);
INSERT INTO void_ltz VALUES (1, '2024-02-29 23:59:59.123456', NULL), (2, NULL, NULL);
SQL
# Native parameters and Arrow come with the Spark protocols.
start_test_server "$work" "$server" --protocol-version 0xA508 --schema sales --init-sql "$work/init.sql"
write_gravlin_dsn "$work" "$driver" UseNativeQuery=1
# isql and iusql connect by DSN only: one DSN per result form.
forms=(GravlinColumns GravlinArrow GravlinArrowLZ4)
form_settings=("EnableArrow=0" "EnableArrow=1;EnableQueryResultLZ4Compression=0" "EnableArrow=1;EnableQueryResultLZ4Compression=1")
for i in 0 1 2; do
  {
    printf '\n[%s]\nDriver=Gravlin\nHost=127.0.0.1\nPort=%s\nAuthMech=3\nThriftTransport=1\nSSL=0\nUseNativeQuery=1\n' "${forms[$i]}" "$port"
    tr ';' '\n' <<< "${form_settings[$i]}"
  } >> "$work/odbc.ini"
done

query="SELECT * FROM generate_rows(12)"
expected="$here/generate_rows_12.expected"
sed 's/NULL//g' "$expected" > "$work/expected.isql"
unixodbc=$(loader_library libodbc.so.2)
iodbc=$(loader_library libiodbc.so.2)
credentials="UID=alice;PWD=wonderland"

for dsn in "${forms[@]}"; do
  for mode in getdata bound; do
    run_client "$client" "$unixodbc" 2 "DSN=$dsn;$credentials" "$mode" "$query" > "$work/out" || fail "$dsn $mode: $(cat "$work/out")"
    same "unixODBC, $dsn, $mode" "$expected" "$work/out"
  done
  for program in isql iusql; do
    printf '%s\n' "$query" | run_client "$program" -b -d'|' "$dsn" alice wonderland > "$work/out" 2>&1 ||
      fail "$program $dsn: $(cat "$work/out")"
    same "$program, $dsn" "$work/expected.isql" "$work/out"
  done
  run_client /usr/bin/python3 "$here/end_to_end.py" rows "DSN=$dsn;$credentials" > "$work/pyodbc.$dsn" ||
    fail "pyodbc rows, $dsn: $(cat "$work/pyodbc.$dsn")"
  same "pyodbc, $dsn" "$work/pyodbc.${forms[0]}" "$work/pyodbc.$dsn"
done

# By connection string alone, wide text beyond the first plane, in pieces.
by_string="DRIVER={Gravlin};Host=127.0.0.1;Port=$port;AuthMech=3;ThriftTransport=1;SSL=0;UseNativeQuery=1;$credentials"
text="Grüße, 日本 😀 ünd mehr"
for settings in "${form_settings[@]}"; do
  run_client "$client" "$unixodbc" 2 "$by_string;$settings" getdata "SELECT '$text' AS t" > "$work/out" || fail "$(cat "$work/out")"
  [ "$(cat "$work/out")" = "$text" ] || fail "wide text by connection string ($settings): $(cat "$work/out")"
done
run_client /usr/bin/python3 "$here/end_to_end.py" statements "$by_string" || fail "pyodbc statements"

# SELECT NULL (VOID) and TIMESTAMP_LTZ in every form.
printf 'NULL|1|2024-02-29 23:59:59.123456|NULL\nNULL|2|NULL|NULL\n' > "$work/expected.void"
for settings in "${form_settings[@]}"; do
  for mode in getdata bound; do
    run_client "$client" "$unixodbc" 2 "$by_string;$settings" "$mode" "SELECT NULL, k, t, v FROM void_ltz ORDER BY k" \
      > "$work/out" || fail "VOID and TIMESTAMP_LTZ ($settings, $mode): $(cat "$work/out")"
    same "VOID and TIMESTAMP_LTZ, $settings, $mode" "$work/expected.void" "$work/out"
  done
done

# iODBC: SQLWCHAR is 4 bytes; the driver is told so by its settings file.
write_iodbc_files "$work"
cat > "$work/iodbcinst.ini" <<INI
[ODBC Drivers]
Gravlin=Installed

[Gravlin]
Driver=$driver
INI
cat > "$work/iodbc.ini" <<INI
[ODBC Data Sources]
GravlinDSN=Gravlin

[GravlinDSN]
Driver=$driver
Host=127.0.0.1
Port=$port
AuthMech=3
ThriftTransport=1
SSL=0
UseNativeQuery=1
INI
for settings in "${form_settings[@]}"; do
  for mode in getdata bound; do
    TALVOGRAVLININI="$work/iodbc/talvo.gravlin.ini" ODBCINI="$work/iodbc.ini" ODBCINSTINI="$work/iodbcinst.ini" \
      run_client "$client" "$iodbc" 4 "DSN=GravlinDSN;$credentials;$settings" "$mode" "$query" > "$work/out" ||
      fail "iODBC $settings $mode: $(cat "$work/out")"
    same "iODBC, $settings, $mode" "$expected" "$work/out"
  done
  TALVOGRAVLININI="$work/iodbc/talvo.gravlin.ini" ODBCINI="$work/iodbc.ini" ODBCINSTINI="$work/iodbcinst.ini" \
    run_client "$client" "$iodbc" 4 "DSN=GravlinDSN;$credentials;$settings" getdata "SELECT '$text' AS t" > "$work/out" ||
    fail "$(cat "$work/out")"
  [ "$(cat "$work/out")" = "$text" ] || fail "wide text under iODBC ($settings): $(cat "$work/out")"
done

stop_test_server INT
# Each form was asked for: column sets (Arrow unset), Arrow without LZ4, Arrow with LZ4.
log="$work/requests.log"
for form in "<unset>	<unset>" "true	false" "true	true"; do
  grep -q "^ExecuteStatement	0	alice	$form	" "$log" || fail "no statement asked for '$form': $(cat "$log")"
done

# A fetch that fails after the first rows: those rows, then the error as it was raised (its
# SQLSTATE and text, not rewrapped), and the same error at the next fetch. Blocks of 5 rows.
fetch_failure() { # expected SQLSTATE, text the message holds, server options...
  local state="$1" text="$2"
  shift 2
  for settings in "${form_settings[@]}"; do
    # A fresh server each time: the fault counts the calls it lets through.
    start_test_server "$work" "$server" --protocol-version 0xA508 --max-rows-per-fetch 5 "$@"
    run_client "$client" "$unixodbc" 2 \
      "DRIVER={Gravlin};Host=127.0.0.1;Port=$port;AuthMech=3;ThriftTransport=1;SSL=0;UseNativeQuery=1;$credentials;RowsFetchedPerBlock=5;EnableDirectResults=0;AutoReconnect=0;$settings" \
      getdata "$query" > "$work/out" && fail "the failed fetch succeeded ($settings): $(cat "$work/out")"
    head -5 "$expected" > "$work/expected.rows"
    same "rows before the failed fetch ($settings)" "$work/expected.rows" <(head -5 "$work/out")
    [ "$(wc -l < "$work/out")" -eq 7 ] || fail "not one error twice after the rows ($settings): $(cat "$work/out")"
    local first second
    first=$(sed -n 6p "$work/out")
    second=$(sed -n 7p "$work/out")
    [ "$first" = "$second" ] || fail "the next fetch raised another error ($settings): $first / $second"
    case "$first" in
      "$state|"*"$text"*) ;;
      *) fail "fetch error ($settings): $first" ;;
    esac
    kill -INT "$server_pid"
    wait "$server_pid" || true
    server_pid=""
  done
}
# The server's own error, with its SQLSTATE.
fetch_failure 22012 "Division by zero" --fail-after "FetchResults:1:22012:Division by zero"
# A driver error on the prefetch thread: the connection lost with AutoReconnect off.
fetch_failure 08S01 "lost and AutoReconnect is off" --drop-after FetchResults:1
if grep -q "The connection to the server failed" "$work/out"; then fail "rewrapped: $(cat "$work/out")"; fi

# Cancel: the server keeps each statement running for a while and delays every block of rows.
start_test_server "$work" "$server" --running-polls 30 --delay GetOperationStatus:100 --delay FetchResults:150 \
  --max-rows-per-fetch 50
write_gravlin_dsn "$work" "$driver" UseNativeQuery=1 RowsFetchedPerBlock=50
run_client /usr/bin/python3 "$here/end_to_end.py" cancel "DSN=GravlinDSN;$credentials" || fail "pyodbc cancel"
kill -INT "$server_pid"
wait "$server_pid" || true
server_pid=""

# Cancel rounds: every block of rows comes a little late, the cancel at a random point.
start_test_server "$work" "$server" --delay FetchResults:3 --max-rows-per-fetch 20
for settings in "EnableArrow=0" "EnableArrow=1;EnableQueryResultLZ4Compression=1"; do
  write_gravlin_dsn "$work" "$driver" UseNativeQuery=1 RowsFetchedPerBlock=20 ${settings//;/ }
  run_client /usr/bin/python3 "$here/end_to_end.py" cancel_rounds "DSN=GravlinDSN;$credentials" ||
    fail "pyodbc cancel rounds ($settings)"
done
kill -INT "$server_pid"
wait "$server_pid" || true
server_pid=""

# A server stopped (SIGSTOP) in the middle of a fetch.
start_test_server "$work" "$server" --max-rows-per-fetch 1000
write_gravlin_dsn "$work" "$driver" UseNativeQuery=1 RowsFetchedPerBlock=1000
GRAVLIN_SERVER_PID="$server_pid" run_client /usr/bin/python3 "$here/end_to_end.py" frozen_fetch \
  "DSN=GravlinDSN;$credentials" || fail "pyodbc frozen fetch"
expect_settings_read "$work/driver-logs"
expect_settings_read "$work/iodbc/driver-logs"
echo "end to end: ok"
