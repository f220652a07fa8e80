#!/usr/bin/env bash
# The real driver under unixODBC: isql connects to the test server (SASL PLAIN) and disconnects;
# the server's request log must show one OpenSession and one CloseSession.
# Usage: real_driver_connect.sh <driver library> <test server> <this folder>
set -euo pipefail
driver="$1"
server="$2"
here="$3"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-connect

start_test_server "$work" "$server"
write_gravlin_dsn "$work" "$driver"

out=$(echo "" | run_client isql -v -b GravlinDSN alice wonderland 2>&1) || fail "isql could not connect: $out"
# A wrong password is refused with 28000.
if out=$(echo "" | run_client isql -v -b GravlinDSN alice wrong 2>&1); then
  fail "isql connected with a wrong password"
fi
grep -q "28000" <<< "$out" || fail "isql did not report 28000: $out"

stop_test_server INT
opened=$(awk -F'\t' '$1 == "OpenSession" && $2 == 0' "$work/requests.log" | wc -l)
closed=$(awk -F'\t' '$1 == "CloseSession" && $2 == 0' "$work/requests.log" | wc -l)
[ "$opened" -eq 1 ] || fail "expected one OpenSession, the server saw $opened: $(cat "$work/requests.log")"
[ "$closed" -eq 1 ] || fail "expected one CloseSession, the server saw $closed: $(cat "$work/requests.log")"
cat "$work/requests.log"
expect_settings_read "$work/driver-logs"
echo "real driver connect: ok"
