#!/usr/bin/env bash
# Runs a query through unixODBC (isql) and the driver against the local test server: the driver is
# registered in a scratch odbcinst.ini, the server listens on a free loopback port. Each statement
# goes on its own, so a failure names the statement that failed.
# Usage: scripts/run-query.sh [build folder, default build/release] [test server program, default
# the build folder's testserver/gravlin-testserver]
# A build folder with the sanitizers (build/test) works too when TALVO_PRELOAD names their
# runtimes, as the tests set it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="$(realpath "${1:-build/release}")"
SERVER="${2:-$BUILD/testserver/gravlin-testserver}"
export TALVO_TEST_SOURCE_DIR="$PWD"
source tests/integration/client_env.sh
source tests/integration/test_server_env.sh
make_work gravlin-query

[ -x "$SERVER" ] || fail "no test server at $SERVER (build it with scripts/build.sh)"
[ -f "$BUILD/Driver/libgravlinodbc.so" ] || fail "no driver at $BUILD/Driver (build it with scripts/build.sh)"
start_test_server "$work" "$SERVER"
write_gravlin_dsn "$work" "$BUILD/Driver/libgravlinodbc.so" UseNativeQuery=1

# run_statement <SQL>: runs one statement through isql and prints its rows; fails naming it.
run_statement() {
  local out
  # isql -b reports a failed statement on its output but may still exit 0.
  if ! out=$(printf '%s\n' "$1" | run_client isql -v -b -c -d"|" GravlinDSN alice wonderland 2>&1) ||
     grep -q '^\[ISQL\]ERROR' <<< "$out"; then
    fail "the statement failed: $1
$out"
  fi
  printf '%s\n' "$out"
}

echo "isql -> libgravlinodbc.so -> gravlin-testserver on 127.0.0.1:$port"
run_statement "CREATE TABLE demo (id INT, name STRING, price DECIMAL(10,2), seen TIMESTAMP)" > /dev/null
run_statement "INSERT INTO demo VALUES (1, 'espresso', 2.50, TIMESTAMP '2026-12-17 08:30:00'), (2, NULL, 3.75, NULL)" > /dev/null
query="SELECT id, name, price, seen FROM demo ORDER BY id"
out=$(run_statement "$query")
echo "$out"
grep -qx "1|espresso|2.50|2026-12-17 08:30:00" <<< "$out" && grep -qx "2||3.75|" <<< "$out" ||
  fail "$query did not return the two rows inserted"
