#!/usr/bin/env bash
# The catalog functions of the real driver under unixODBC against the test server: isql's table
# and column listings, and pyodbc's tables(), columns(), getTypeInfo(), primaryKeys() and
# foreignKeys() with the server's names, types and ODBC order, arguments matched in any letter
# case unless MixedCaseIdentifier is on.
# Each check runs against the server without catalogs (the synthetic catalog SPARK) and with them
# (its one catalog spark_catalog).
# Usage: catalog_functions.sh <driver library> <test server> <this folder>
set -euo pipefail
driver="$1"
server="$2"
here="$3"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-catalog

cat > "$work/init.sql" <<'SQL'
CREATE TABLE cat_orders (id INTEGER PRIMARY KEY, amount DECIMAL(10,2), note VARCHAR(20), placed TIMESTAMP);
CREATE TABLE cat_lines (line INTEGER, order_id INTEGER REFERENCES cat_orders(id), qty SMALLINT);
CREATE VIEW cat_big_orders AS SELECT id, amount FROM cat_orders WHERE amount > 100;
CREATE TABLE sales.returns (id BIGINT, reason STRING);
SQL
# Keys and catalogs come with the Spark protocols.
start_test_server "$work" "$server" --protocol-version 0xA508 --schema sales --init-sql "$work/init.sql"
for catalogs in 0 1; do
  echo "EnableMultipleCatalogsSupport=$catalogs"
  write_gravlin_dsn "$work" "$driver" UseNativeQuery=1 MixedCaseIdentifier=0 EnableMultipleCatalogsSupport=$catalogs

  # isql's "help" lists the tables (SQLTables), "help <table>" its columns (SQLColumns).
  out=$(printf 'help\n' | run_client isql -v -b GravlinDSN alice wonderland 2>&1) || fail "isql help: $out"
  echo "$out"
  for table in cat_orders cat_lines cat_big_orders returns; do
    grep -q "| $table " <<< "$out" || fail "isql help does not list $table: $out"
  done
  grep -q "| VIEW " <<< "$out" || fail "isql help shows no VIEW: $out"
  out=$(printf 'help cat_orders\n' | run_client isql -v -b GravlinDSN alice wonderland 2>&1) || fail "isql help cat_orders: $out"
  echo "$out"
  for column in id amount note placed; do
    grep -q "| $column " <<< "$out" || fail "isql help cat_orders does not list $column: $out"
  done

  run_client /usr/bin/python3 "$here/catalog_functions.py" || fail "pyodbc, EnableMultipleCatalogsSupport=$catalogs"
done

expect_settings_read "$work/driver-logs"
echo "catalog functions: ok"
