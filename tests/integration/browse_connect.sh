#!/usr/bin/env bash
# SQLBrowseConnect rounds through unixODBC against the driver, with odbcinst.ini in a scratch
# folder (ODBCSYSINI), never the machine's own.
# Usage: browse_connect.sh <driver library> <this folder>
set -euo pipefail
driver="$1"
here="$2"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work talvo-browse
write_settings "$work" UTF-16
# The driver's own settings file; the browse maps are logged at DEBUG and above.
sed 's/^LogLevel=.*/LogLevel=6/' "$work/talvo.ini" > "$work/gravlin.ini"
export TALVOGRAVLININI="$work/gravlin.ini"
cat > "$work/odbcinst.ini" <<INI
[GravlinTest]
Description=Gravlin driver under test
Driver=$driver
INI
: > "$work/odbc.ini"
export ODBCSYSINI="$work" ODBCINI="$work/odbc.ini"
run_client /usr/bin/python3 "$here/browse_connect.py" "$work" || { ls -la "$work"; exit 1; }
