#!/usr/bin/env bash
# The catalog functions of the real driver against the test server with several catalogs: pyodbc
# under unixODBC lists tables across catalogs (catalog-only list, schemas per catalog, the tables
# of a named catalog, "%"), reads column comments as REMARKS and primary and foreign keys with a
# catalog argument; our end-to-end client makes the same calls through iODBC (4-byte SQLWCHAR).
# Usage: catalog_catalogs.sh <driver library> <test server> <EndToEndClient> <this folder>
set -euo pipefail
driver="$1"
server="$2"
client="$3"
here="$4"
work=$(mktemp -d /tmp/gravlin-catalogs-XXXXXX)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

source "$here/client_env.sh"
source "$here/test_server_env.sh"

cat > "$work/init.sql" <<'SQL'
CREATE TABLE cat_orders (id INTEGER PRIMARY KEY, amount DECIMAL(10,2), note VARCHAR(20));
CREATE TABLE cat_lines (line INTEGER, order_id INTEGER REFERENCES cat_orders(id), qty SMALLINT);
CREATE TABLE sales.returns (id BIGINT, reason STRING);
CREATE TABLE "other_cat.default".items (sku INTEGER PRIMARY KEY, label STRING);
CREATE TABLE "other_cat.default".item_tags (tag STRING, sku INTEGER REFERENCES items(sku));
CREATE TABLE "other_cat.stock".levels (sku INTEGER, qty INTEGER);
SQL
start_test_server "$work" "$server" --schema sales --catalog other_cat --catalog-schema other_cat.stock \
  --init-sql "$work/init.sql" --table-comment default.cat_orders=placed\ orders \
  --column-comment default.cat_orders.amount=order\ total --column-comment other_cat.default.items.label=shelf\ label
write_gravlin_dsn "$work" "$driver" UseNativeQuery=1 MixedCaseIdentifier=0 EnableMultipleCatalogsSupport=1 EnablePKFK=1

run_client /usr/bin/python3 "$here/catalog_catalogs.py" || fail "pyodbc"

# The same calls through iODBC, whose SQLWCHAR is 4 bytes.
library() { /sbin/ldconfig -p | awk -v name="$1" '$1 == name { print $NF; exit }'; }
iodbc=$(library libiodbc.so.2)
[ -n "$iodbc" ] || fail "no libiodbc.so.2"
sed 's/^DriverManagerEncoding=.*/DriverManagerEncoding=UTF-32/' "$work/gravlin.ini" > "$work/gravlin-iodbc.ini"
printf '[ODBC Drivers]\nGravlin=Installed\n\n' | cat - "$work/odbcinst.ini" > "$work/iodbcinst.ini"
printf '[ODBC Data Sources]\nGravlinDSN=Gravlin\n\n' | cat - "$work/odbc.ini" > "$work/iodbc.ini"
# iodbc_call <catalog call> <expected rows, one a line>
iodbc_call() {
  GRAVLININI="$work/gravlin-iodbc.ini" ODBCINI="$work/iodbc.ini" ODBCINSTINI="$work/iodbcinst.ini" \
    run_client "$client" "$iodbc" 4 "DSN=GravlinDSN;UID=alice;PWD=wonderland" getdata "$1" > "$work/out" ||
    fail "iODBC $1: $(cat "$work/out")"
  [ "$(cat "$work/out")" = "$2" ] || fail "iODBC $1 gave:
$(cat "$work/out")
expected:
$2"
}
# Columns: TABLE_CAT, TABLE_SCHEM, TABLE_NAME, TABLE_TYPE, REMARKS.
iodbc_call "@SQLTables NULL|NULL|NULL|NULL" "spark_catalog|default|cat_lines|TABLE|
spark_catalog|default|cat_orders|TABLE|placed orders
spark_catalog|sales|returns|TABLE|"
iodbc_call "@SQLTables other\\_cat|%|%|NULL" "other_cat|default|item_tags|TABLE|
other_cat|default|items|TABLE|
other_cat|stock|levels|TABLE|"
iodbc_call "@SQLTables %||" "other_cat|NULL|NULL|NULL|NULL
spark_catalog|NULL|NULL|NULL|NULL"
# SQLColumns: the first four columns, DATA_TYPE and REMARKS are checked through cut.
out_columns() {
  GRAVLININI="$work/gravlin-iodbc.ini" ODBCINI="$work/iodbc.ini" ODBCINSTINI="$work/iodbcinst.ini" \
    run_client "$client" "$iodbc" 4 "DSN=GravlinDSN;UID=alice;PWD=wonderland" getdata "$1" > "$work/out" ||
    fail "iODBC $1: $(cat "$work/out")"
  cut -d'|' -f"$2" "$work/out"
}
[ "$(out_columns "@SQLColumns other_cat|default|items|NULL" 1-5,12)" = "other_cat|default|items|sku|4|
other_cat|default|items|label|12|shelf label" ] || fail "iODBC SQLColumns: $(cat "$work/out")"
[ "$(out_columns "@SQLGetTypeInfo 4" 1-2)" = "INT|4" ] || fail "iODBC SQLGetTypeInfo: $(cat "$work/out")"
# SQLPrimaryKeys: TABLE_CAT .. PK_NAME; SQLForeignKeys: the key's eight names and KEY_SEQ.
iodbc_call "@SQLPrimaryKeys other_cat|default|items" "other_cat|default|items|sku|1|NULL"
[ "$(out_columns "@SQLForeignKeys spark_catalog|default|cat_orders|spark_catalog|default|cat_lines" 1-9)" = \
  "spark_catalog|default|cat_orders|id|spark_catalog|default|cat_lines|order_id|1" ] ||
  fail "iODBC SQLForeignKeys: $(cat "$work/out")"

echo "catalog functions across catalogs: ok"
