#!/usr/bin/env bash
# The server calls one prepare makes, in the default mode (UseNativeQuery=0) against native-query
# mode (UseNativeQuery=1): for each statement a fresh test server and connection, SQLPrepare and
# SQLNumResultCols through unixODBC, nothing executed, then the calls in the server's request log
# by name (the session's own left out); SELECT 1, which reads no table, shows what a connection
# costs by itself.
# Usage: PrepareServerCalls.sh <driver library> <test server> <DefaultModeClient>
# With a sanitized build, set TALVO_PRELOAD to the sanitizer runtime, as ctest does for the
# integration tests (tests/integration/CMakeLists.txt).
set -euo pipefail
driver="$1"
server="$2"
client="$3"
here="$(cd "$(dirname "$0")/../tests/integration" && pwd)"
export TALVO_TEST_SOURCE_DIR="${TALVO_TEST_SOURCE_DIR:-$(cd "$here/../.." && pwd)}"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-prepare-calls

cat > "$work/init.sql" <<'SQL'
CREATE TABLE pc_t (a INT, b STRING, c DOUBLE);
CREATE TABLE pc_u (a INT, x INT);
SQL
statements=(
  "SELECT 1"
  "SELECT a, b FROM pc_t WHERE a = ?"
  "SELECT t.a, u.x FROM pc_t t JOIN pc_u u ON t.a = u.a WHERE t.c > ?"
  "SELECT a FROM pc_t WHERE a IN (SELECT a FROM pc_u) UNION SELECT x FROM pc_u"
  "INSERT INTO pc_t VALUES (?, ?, ?)"
  "UPDATE pc_t SET b = ? WHERE a = ?"
)

# calls <mode> <statement>: "<method> <count> " for every call but the session's own, into
# $work/calls (not through a subshell, which would leave its server running on a failure).
calls() {
  start_test_server "$work" "$server" --init-sql "$work/init.sql"
  write_gravlin_dsn "$work" "$driver" "UseNativeQuery=$1"
  run_client "$client" "DSN=GravlinDSN;UID=alice;PWD=wonderland" /dev/null prepare "$2" > "$work/out" 2>&1 ||
    fail "prepare of $2: $(cat "$work/out")"
  stop_test_server INT
  awk -F'\t' '$1 != "OpenSession" && $1 != "CloseSession" { n[$1]++ } END { for (m in n) print m, n[m] }' \
    "$work/requests.log" | sort | tr '\n' ' ' > "$work/calls"
}

printf '%-80s %-40s %s\n' "statement" "default mode" "native-query mode"
for statement in "${statements[@]}"; do
  calls 0 "$statement"
  default=$(cat "$work/calls")
  calls 1 "$statement"
  native=$(cat "$work/calls")
  printf '%-80s %-40s %s\n' "$statement" "${default:--}" "${native:--}"
done
