#!/usr/bin/env bash
# The real driver's type metadata under unixODBC against the test server (type_metadata.py).
# Usage: type_metadata.sh <driver library> <test server> <this folder>
set -euo pipefail
driver="$1"
server="$2"
here="$3"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-types

# The native mode's markers are bound on the server, from the Spark protocols on.
start_test_server "$work" "$server" --protocol-version 0xA508
write_gravlin_dsn "$work" "$driver" UseNativeQuery=1
run_client /usr/bin/python3 "$here/type_metadata.py" native || fail "type metadata, native-query mode"
write_gravlin_dsn "$work" "$driver" UseNativeQuery=0
run_client /usr/bin/python3 "$here/type_metadata.py" || fail "type metadata"
expect_settings_read "$work/driver-logs"
