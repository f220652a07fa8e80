#!/usr/bin/env bash
# Runs a query through unixODBC (isql) and the release driver against the local test server: the
# driver is registered in a scratch odbcinst.ini, the server listens on a free loopback port.
# Usage: scripts/run-query.sh [build folder, default build/release] [test server program, default
# the build folder's testserver/gravlin-testserver]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build/release}"
SERVER="${2:-$BUILD/testserver/gravlin-testserver}"
export TALVO_TEST_SOURCE_DIR="$PWD"
work=$(mktemp -d /tmp/gravlin-query-XXXXXX)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

source tests/integration/test_server_env.sh
start_test_server "$work" "$SERVER"
write_gravlin_dsn "$work" "$PWD/$BUILD/Driver/libgravlinodbc.so" UseNativeQuery=1

echo "isql -> libgravlinodbc.so -> gravlin-testserver on 127.0.0.1:$port"
out=$(printf '%s\n' \
  "CREATE TABLE demo (id INT, name STRING, price DECIMAL(10,2), seen TIMESTAMP)" \
  "INSERT INTO demo VALUES (1, 'espresso', 2.50, '2026-12-17 08:30:00'), (2, NULL, 3.75, NULL)" \
  "SELECT id, name, price, seen FROM demo ORDER BY id" |
  isql -v -b -c -d"|" GravlinDSN alice wonderland 2>&1) || fail "isql: $out"
echo "$out"
echo "$out" | grep -qx "1|espresso|2.50|2026-12-17 08:30:00" && echo "$out" | grep -qx "2||3.75|" ||
  fail "the query did not return its two rows"
