#!/usr/bin/env bash
# The real driver in the default mode (UseNativeQuery=0) under unixODBC against test servers that
# lose replies, stall or lie (default_mode_faults.py starts one per fault): lost write replies,
# the engine road's columns request lost, stalled, refused or malformed, stalled statements with a
# query time-out and SQLCancel, and tables changed between two executions of a prepared statement.
# With a script named, that script runs instead over its own servers (temporary_tables.py, session_views.py,
# system_environment.py, error_texts.py, parameter_arrays.py, query_timeouts.py,
# session_restart.py), given the arguments after it.
# Usage: default_mode_faults.sh <driver library> <test server> <this folder> [script [arguments...]]
set -euo pipefail
driver="$1"
server="$2"
here="$3"
script="${4:-default_mode_faults.py}"
shift $(( $# < 4 ? $# : 4 ))

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-default-faults

# The driver's files only: each case connects with the port of its own server.
port=0
write_gravlin_dsn "$work" "$driver"
run_client /usr/bin/python3 -u "$here/$script" "$server" "$@" || fail "the default mode: $script"
expect_settings_read "$work/driver-logs"
echo "default mode: $script: ok"
