#!/usr/bin/env bash
# The real driver under unixODBC against peers that stall at each point of a connect, with a login
# time-out and with and without a socket time-out, straight and through pyodbc; and the causes
# that failed connects name (connect_deadline.py).
# Usage: connect_deadline.sh <driver library> <test server> <this folder>
set -euo pipefail
driver="$1"
server="$2"
here="$3"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-deadline

mkdir "$work/certs"
bash "$TALVO_TEST_SOURCE_DIR/tests/fixtures/make-tls-certs.sh" "$work/certs" > /dev/null 2>&1 ||
  fail "the TLS certificates could not be made"
# OpenSession answers long after every login time-out of the script.
start_test_server "$work" "$server" --delay OpenSession:8000
write_gravlin_dsn "$work" "$driver"
export GRAVLIN_DRIVER="$driver"
run_client /usr/bin/python3 -u "$here/connect_deadline.py" "$port" "$work/certs/ca.pem" || fail "connect deadlines"
echo "connect deadlines: ok"
