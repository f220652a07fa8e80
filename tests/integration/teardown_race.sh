#!/usr/bin/env bash
# Freeing under a running fetch, straight to the driver: each round must end with the fetching
# thread refused and the free succeeding. Through unixODBC (TALVO_TEARDOWN_DM=1 for its default
# threading, TALVO_TEARDOWN_DM_THREADING0=1 for Threading=0) the rounds run only on
# request: libodbc checks a handle before it takes its lock and frees its own statement records
# on a disconnect, so the fetching thread's next call can reach a freed record inside libodbc
# whatever the driver does (seen under SQLFetch and SQLGetData with the default threading).
# Through unixODBC the statement is never freed under a fetch.
# Usage: teardown_race.sh <driver library> <client> <this folder> [rounds]
set -euo pipefail
driver="$1"
client="$2"
here="$3"
rounds="${4:-30}"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work talvo-teardown
write_settings "$work" UTF-16
cat > "$work/odbc.ini" <<INI
[TalvoDSN]
Driver=TalvoTest
HOST=localhost
INI
export ODBCSYSINI="$work" ODBCINI="$work/odbc.ini"

manager=$(loader_library libodbc.so.2)
threadings=()
[ "${TALVO_TEARDOWN_DM:-0}" = 1 ] && threadings+=(default)
[ "${TALVO_TEARDOWN_DM_THREADING0:-0}" = 1 ] && threadings+=(0)
for threading in "${threadings[@]+"${threadings[@]}"}"; do
  {
    echo "[TalvoTest]"
    echo "Driver=$driver"
    [ "$threading" = default ] || echo "Threading=$threading"
  } > "$work/odbcinst.ini"
  out=$(run_client "$client" "$manager" "DSN=TalvoDSN;UID=user;PWD=secret" "$rounds" no-statement-free 2>&1) ||
    fail "unixODBC, threading $threading: $out"
  echo "unixODBC, threading $threading:"; echo "$out"
done
out=$(run_client "$client" "$driver" "DRIVER={TalvoTest};HOST=localhost;UID=user;PWD=secret" "$rounds" 2>&1) ||
  fail "straight to the driver: $out"
echo "straight to the driver:"; echo "$out"
echo "teardown race: ok"
