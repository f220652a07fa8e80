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

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-catalogs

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
iodbc=$(loader_library libiodbc.so.2)
write_iodbc_files "$work"
# iodbc_rows <catalog call> <fields>: the call's rows, cells joined by "|", the fields cut gives.
iodbc_rows() {
  run_iodbc_client "$work" "$client" "$iodbc" 4 "DSN=GravlinDSN;UID=alice;PWD=wonderland" getdata "$1" > "$work/out" ||
    fail "iODBC $1: $(cat "$work/out")"
  cut -d'|' -f"$2" "$work/out"
}
# check_iodbc <catalog call> <fields> <expected rows, one a line>
check_iodbc() {
  local rows
  rows=$(iodbc_rows "$1" "$2")
  [ "$rows" = "$3" ] || fail "iODBC $1 gave:
$rows
expected:
$3"
}
# SQLTables: TABLE_CAT, TABLE_SCHEM, TABLE_NAME, TABLE_TYPE, REMARKS.
check_iodbc "@SQLTables NULL|NULL|NULL|NULL" 1-5 "spark_catalog|default|cat_lines|TABLE|
spark_catalog|default|cat_orders|TABLE|placed orders
spark_catalog|sales|returns|TABLE|"
check_iodbc "@SQLTables other\\_cat|%|%|NULL" 1-5 "other_cat|default|item_tags|TABLE|
other_cat|default|items|TABLE|
other_cat|stock|levels|TABLE|"
check_iodbc "@SQLTables %||" 1 "other_cat
spark_catalog"
# SQLColumns: the names, DATA_TYPE and REMARKS.
check_iodbc "@SQLColumns other_cat|default|items|NULL" 1-5,12 "other_cat|default|items|sku|4|
other_cat|default|items|label|12|shelf label"
check_iodbc "@SQLGetTypeInfo 4" 1-2 "INT|4"
# SQLPrimaryKeys: TABLE_CAT .. KEY_SEQ; SQLForeignKeys: the key's eight names and KEY_SEQ.
check_iodbc "@SQLPrimaryKeys other_cat|default|items" 1-5 "other_cat|default|items|sku|1"
check_iodbc "@SQLForeignKeys spark_catalog|default|cat_orders|spark_catalog|default|cat_lines" 1-9 \
  "spark_catalog|default|cat_orders|id|spark_catalog|default|cat_lines|order_id|1"

expect_settings_read "$work/driver-logs"
expect_settings_read "$work/iodbc/driver-logs"
echo "catalog functions across catalogs: ok"
