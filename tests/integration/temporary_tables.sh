#!/usr/bin/env bash
# An application's "#" tables end to end through unixODBC with the project's C client
# (TemporaryTablesClient), UseNativeQuery=0, against a test server that keeps Hive's session tables
# (--temporary-tables accept), with the WebHDFS stand-in as the connection's WebHDFS server. The
# server receives the session-table DDL under the connection's backend name, and no text naming a
# "#" table; the WebHDFS stand-in receives no request on this road.
# Usage: temporary_tables.sh <driver library> <test server> <TemporaryTablesClient> <this folder>
set -euo pipefail
driver="$1"
server="$2"
client="$3"
here="$4"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-temporary-tables

cat > "$work/init.sql" <<'SQL'
CREATE TABLE tt_s (a INT, b STRING);
INSERT INTO tt_s VALUES (1, 'x'), (2, 'y'), (3, 'z');
SQL
start_fixture webhdfs_endpoint.py "$work/webhdfs"
webhdfs_port=$(fixture_port "$work/webhdfs" namenode)
start_test_server "$work" "$server" --init-sql "$work/init.sql" --temporary-tables accept
write_gravlin_dsn "$work" "$driver" UseNativeQuery=0
run_client "$client" "DSN=GravlinDSN;UID=alice;PWD=wonderland;WebHDFSHost=127.0.0.1;WebHDFSPort=$webhdfs_port" \
  > "$work/client.out" 2>&1 || true
cat "$work/client.out"
grep -q "^0 failures$" "$work/client.out" || fail "TemporaryTablesClient"
stop_test_server INT

# The request log escapes tabs, line feeds and backslashes in texts.
backend='`default`.`TMP_[0-9a-f]{32}64656661756c742374`'
created="CREATE TEMPORARY TABLE $backend \\(\`i\` INT, \`v\` VARCHAR\\(40\\), \`b\` BOOLEAN, \`d\` DECIMAL\\(10, 2\\), \`ts\` TIMESTAMP\\) ROW FORMAT DELIMITED FIELDS TERMINATED BY '\\\\t' ESCAPED BY '(\\\\){4}' LINES TERMINATED BY '\\\\n'"
[ "$(grep -cE "$created\$" "$work/requests.log")" = 1 ] ||
  fail "the CREATE the server received: $(grep CREATE "$work/requests.log" || true)"
grep -qE "INSERT INTO TABLE $backend VALUES " "$work/requests.log" || fail "no INSERT into the backend table"
grep -qE "DROP TABLE IF EXISTS $backend\$" "$work/requests.log" || fail "no DROP of the backend table"
if grep -E "ExecuteStatement.*[\`\"\\[]#t" "$work/requests.log"; then
  fail "a text naming a # table reached the server"
fi
if [ -s "$work/webhdfs/requests.jsonl" ]; then
  fail "the WebHDFS stand-in was asked: $(cat "$work/webhdfs/requests.jsonl")"
fi
expect_settings_read "$work/driver-logs"
echo "temporary tables: ok"
