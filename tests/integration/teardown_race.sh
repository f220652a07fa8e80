#!/usr/bin/env bash
# Freeing under a running fetch, through the test driver: straight to the driver, then through
# unixODBC with its default threading (and with Threading=0 when TALVO_TEARDOWN_DM_THREADING0=1).
# Each round must end with the fetching thread refused and the free succeeding.
# With Threading=0 unixODBC locks nothing of its own, so its disconnect can free its statement
# record while another thread is still inside its SQLGetData: now and then that crashes inside
# libodbc itself, whatever the driver does, so those rounds run only on request. Through unixODBC
# the statement is never freed under a fetch: the fetching thread's next call names a handle the
# application has freed, which libodbc checks before it takes its lock, so that call can reach the
# freed record inside libodbc whatever the driver does. Straight to the driver every round runs.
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
threadings=(default)
[ "${TALVO_TEARDOWN_DM_THREADING0:-0}" = 1 ] && threadings+=(0)
for threading in "${threadings[@]}"; do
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
