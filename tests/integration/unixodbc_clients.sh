#!/usr/bin/env bash
# Real clients under unixODBC against the test driver: isql, iusql and pyodbc, with odbcinst.ini
# and odbc.ini in a scratch folder (ODBCSYSINI, ODBCINI), never the machine's own.
# Usage: unixodbc_clients.sh <driver library> <this folder> [connect|statements]
set -euo pipefail
driver="$1"
here="$2"
part="${3:-connect}"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work talvo-unixodbc
write_settings "$work" UTF-16
cat > "$work/odbcinst.ini" <<INI
[TalvoTest]
Description=Talvo test driver
Driver=$driver
INI
cat > "$work/odbc.ini" <<INI
[TalvoDSN]
Driver=TalvoTest
HOST=localhost
INI
export ODBCSYSINI="$work" ODBCINI="$work/odbc.ini"

run_isql() { # program, then isql arguments; stdin is the batch
  run_client "$@"
}

if [ "$part" = connect ]; then
  out=$(echo "" | run_isql isql -v -b TalvoDSN user secret 2>&1) || fail "isql could not connect: $out"
  out=$(echo "" | run_isql iusql -v -b TalvoDSN user secret 2>&1) || fail "iusql could not connect: $out"
  # A refused sign-in comes back with its SQLSTATE through the driver manager.
  if out=$(echo "" | run_isql isql -v -b TalvoDSN user wrong 2>&1); then
    fail "isql connected with a wrong password"
  fi
  grep -q "28000" <<< "$out" || fail "isql did not report 28000: $out"
  run_client /usr/bin/python3 "$here/pyodbc_client.py" connect || fail "pyodbc (connect)"
else
  out=$(echo "SELECT * FROM generate_rows(3)" | run_isql isql -v -b -c TalvoDSN user secret 2>&1) ||
    fail "isql query: $out"
  grep -q "SQLRowCount returns 3\|3 rows fetched" <<< "$out" || fail "isql did not fetch 3 rows: $out"
  # Wide text both ways: the statement goes in through SQLExecDirectW, the error text comes back
  # through SQLGetDiagRecW.
  out=$(echo "RAISE ERROR 42S02 Tabelle «Grüße» fehlt" | run_isql iusql -v -b TalvoDSN user secret 2>&1) || true
  grep -q "Tabelle «Grüße» fehlt" <<< "$out" || fail "iusql lost the wide text: $out"
  run_client /usr/bin/python3 "$here/pyodbc_client.py" statements || fail "pyodbc (statements)"
fi
echo "unixODBC clients ($part): ok"
