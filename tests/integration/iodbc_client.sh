#!/usr/bin/env bash
# Our own client under iODBC against the test driver, with odbc.ini and odbcinst.ini in a
# scratch folder (ODBCINI, ODBCINSTINI).
# Usage: iodbc_client.sh <driver library> <client> [connect|statements]
set -euo pipefail
driver="$1"
client="$2"
part="${3:-connect}"
here=$(dirname "$0")

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work talvo-iodbc
write_settings "$work" UTF-32
cat > "$work/odbcinst.ini" <<INI
[ODBC Drivers]
TalvoTest=Installed

[TalvoTest]
Driver=$driver
INI
cat > "$work/odbc.ini" <<INI
[ODBC Data Sources]
TalvoDSN=TalvoTest

[TalvoDSN]
Driver=$driver
HOST=localhost
INI
export ODBCINI="$work/odbc.ini" ODBCINSTINI="$work/odbcinst.ini"
"$client" "$part"
