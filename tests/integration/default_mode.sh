#!/usr/bin/env bash
# The real driver in the default mode (UseNativeQuery=0) against the test server: our client
# (DefaultModeClient) and pyodbc under unixODBC, and the end-to-end client under iODBC, run
# statements the driver translates, and every text the server received is checked against its
# request log. A TRACE-level connection log holds the tree dump but no parameter value unless
# EnableLogParameters is on. The part long_text runs only the long values beyond the basic plane,
# read through our client in pieces and short bound buffers and through pyodbc's fetch, in both
# modes.
# Usage: default_mode.sh <driver library> <test server> <DefaultModeClient> <EndToEndClient>
#        <this folder> [long_text]
set -euo pipefail
driver="$1"
server="$2"
client="$3"
e2e_client="$4"
here="$5"
part="${6:-all}"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-default-mode

cat > "$work/init.sql" <<'SQL'
CREATE TABLE dm_one (k INT);
INSERT INTO dm_one VALUES (1);
CREATE TABLE dm_rows (id INT, name STRING);
CREATE TABLE dm_t (i INT, s STRING, d DATE);
INSERT INTO dm_t VALUES (1, 'a_b', '2020-01-31'), (2, 'axb', '2021-02-01'), (3, NULL, NULL);
CREATE TABLE dm_u (i INT, x INT);
INSERT INTO dm_u VALUES (1, 10);
CREATE TABLE dm_cols (a INT, b STRING);
INSERT INTO dm_cols VALUES (7, 'x');
CREATE TABLE dm_num (k INT, d DOUBLE, r FLOAT);
CREATE TABLE dm_py (id INT, name STRING);
INSERT INTO dm_py VALUES (0, 'zero');
CREATE TABLE dm_g (c0 INT, c1 INT, c2 INT);
INSERT INTO dm_g VALUES (1, 1, 5), (2, 1, 5), (3, 2, 6);
CREATE TABLE dm_a (id INT);
INSERT INTO dm_a VALUES (1), (2);
CREATE TABLE dm_b (id INT);
INSERT INTO dm_b VALUES (3), (4), (5);
CREATE TABLE dm_j (id INT, v INT);
INSERT INTO dm_j VALUES (1, 3), (2, 9), (4, 4);
CREATE TABLE dm_s (id INT, n STRING);
CREATE TABLE dm_dae (id INT, name STRING);
INSERT INTO dm_s VALUES (1, 'x'), (2, 'it''s'), (3, 'z');
CREATE TABLE dm_astral (id INT, v STRING);
CREATE TABLE dm_astral_py (id INT, v STRING);
CREATE TABLE dm_sign (a INT, s STRING);
CREATE TABLE dm_bin (k INT, b BINARY);
INSERT INTO dm_bin VALUES (1, X'00FF'), (2, X'41');
SQL
# The native mode's cases bind native parameters, which come with the Spark protocols.
start_test_server "$work" "$server" --protocol-version 0xA508 --row-level-dml --init-sql "$work/init.sql"
write_gravlin_dsn "$work" "$driver" UseNativeQuery=0
credentials="UID=alice;PWD=wonderland"

if [ "$part" = long_text ]; then
  # The first run stores the values, in the default mode; a read that never returns is ended by
  # the client's own time limit, or by timeout.
  for native in 0 1; do
    dsn="DSN=GravlinDSN;$credentials;UseNativeQuery=$native"
    run_client timeout 900 "$client" "$dsn" /dev/null long_text > "$work/long.out" 2>&1 || true
    grep -q "^0 failures$" "$work/long.out" ||
      fail "long text, UseNativeQuery=$native: $(grep -v '^ok ' "$work/long.out" | head -20)"
    run_client timeout 300 /usr/bin/python3 "$here/default_mode.py" long_text "$dsn" ||
      fail "pyodbc long text, UseNativeQuery=$native"
  done
  stop_test_server INT
  echo "default mode, long text: ok"
  exit 0
fi
expectations="$work/expectations"
: > "$expectations"

run_client "$client" "DSN=GravlinDSN;$credentials" "$expectations" all > "$work/client.out" 2>&1 || true
cat "$work/client.out"
grep -q "^0 failures$" "$work/client.out" || fail "DefaultModeClient"
# Floating-point values through parameters and text fetches, in the default and the native mode.
for native in 0 1; do
  run_client "$client" "DSN=GravlinDSN;$credentials;UseNativeQuery=$native" /dev/null numbers \
    > "$work/numbers.out" 2>&1 || true
  grep -q "^0 failures$" "$work/numbers.out" || fail "numbers, UseNativeQuery=$native: $(grep FAIL "$work/numbers.out")"
done
run_client /usr/bin/python3 "$here/default_mode.py" pyodbc "DSN=GravlinDSN;$credentials" "$expectations" ||
  fail "pyodbc"
run_client /usr/bin/python3 "$here/default_mode.py" fallback "DSN=GravlinDSN;$credentials" "$expectations" ||
  fail "pyodbc, texts the engine refused"
# iODBC (4-byte SQLWCHAR): an escape, cell by cell and bound. corr is dm_t's correlation name,
# the hexadecimal of "default_dm_t".
write_iodbc_files "$work"
iodbc=$(loader_library libiodbc.so.2)
for mode in getdata bound; do
  run_iodbc_client "$work" "$e2e_client" "$iodbc" 4 "DSN=GravlinDSN;$credentials" "$mode" \
    "SELECT {fn CONCAT(s, '?')}, {d '2020-01-31'} FROM dm_t WHERE i = 2" > "$work/out" ||
    fail "iODBC $mode: $(cat "$work/out")"
  [ "$(cat "$work/out")" = "axb?|2020-01-31" ] || fail "iODBC $mode: $(cat "$work/out")"
done
corr='C_64656661756c745f646d5f74'
printf 'sent\t%s\n' "SELECT CONCAT($corr.\`s\`, '?') AS C_455850525f31, DATE '2020-01-31' AS C_455850525f32 \
 FROM \`default\`.\`dm_t\`  $corr WHERE ($corr.\`i\` = 2)  " >> "$expectations"
stop_test_server INT
/usr/bin/python3 "$here/default_mode.py" check "$work/requests.log" "$expectations" ||
  fail "the texts the server received"
expect_settings_read "$work/driver-logs"
expect_settings_read "$work/iodbc/driver-logs"

# A TRACE-level connection log: the tree dump, and parameter values only with EnableLogParameters.
for values in 0 1; do
  start_test_server "$work" "$server" --init-sql "$work/init.sql"
  write_gravlin_dsn "$work" "$driver" UseNativeQuery=0
  logs="$work/trace-$values"
  mkdir -p "$logs"
  : > "$expectations"
  run_client "$client" "DSN=GravlinDSN;$credentials;LogLevel=6;LogPath=$logs;EnableLogParameters=$values" \
    "$expectations" sentinel > "$work/client.out" 2>&1 || fail "sentinel run: $(cat "$work/client.out")"
  stop_test_server INT
  /usr/bin/python3 "$here/default_mode.py" check "$work/requests.log" "$expectations" ||
    fail "the sentinel statement the server received"
  compgen -G "$logs/*.log" > /dev/null || fail "no TRACE log in $logs"
  grep -q "AE Tree dump" "$logs"/*.log || fail "no tree dump in the TRACE log"
  for sentinel in SENTINEL_TEXT_93 987654; do
    if [ "$values" = 0 ]; then
      if grep -l "$sentinel" "$logs"/*.log; then
        fail "the value $sentinel reached the log without EnableLogParameters"
      fi
    else
      grep -q "$sentinel" "$logs"/*.log || fail "the value $sentinel is not in the log with EnableLogParameters"
    fi
  done
done
# A server's error message that echoes a bound value: in the diagnostic, in the driver's logs (its
# own and the connection's) only with EnableLogParameters.
secret=hunter2_S55
start_test_server "$work" "$server" --row-level-dml --init-sql "$work/init.sql" \
  --fail-text "ExecuteStatement:$secret:42601:[PARSE_SYNTAX_ERROR] Syntax error at or near '$secret'"
write_gravlin_dsn "$work" "$driver"
for values in 0 1; do
  logs="$work/echo-$values"
  mkdir -p "$logs/driver"
  sed -e "s|^LogPath=.*|LogPath=$logs/driver|" -e "s|^LogLevel=.*|LogLevel=6|" "$work/talvo.gravlin.ini" \
    > "$logs/talvo.gravlin.ini"
  TALVOGRAVLININI="$logs/talvo.gravlin.ini" run_client /usr/bin/python3 "$here/server_message_log.py" \
    "DSN=GravlinDSN;$credentials;LogLevel=6;LogPath=$logs;EnableLogParameters=$values" "$secret" "$values" "$logs" ||
    fail "a server's message echoing a value, EnableLogParameters=$values"
done
stop_test_server INT
# A server that grants catalogs: the current catalog is its own.
start_test_server "$work" "$server" --multiple-catalogs --init-sql "$work/init.sql"
write_gravlin_dsn "$work" "$driver"
run_client /usr/bin/python3 "$here/default_mode.py" database_name "DSN=GravlinDSN;$credentials" spark_catalog ||
  fail "DATABASE() with the server's catalogs"
stop_test_server INT
echo "default mode: ok"
