#!/usr/bin/env bash
# The driver library itself under unixODBC (isql: SQLConnect with a DSN; pyodbc:
# SQLDriverConnect) and iODBC (our client: SQLDriverConnectW). The settings are read from the
# DSN, the connection string and the driver-wide ini and validated; missing and invalid keys come
# back with their SQLSTATE. A complete request reaches the backend layer, which finds no server
# on a closed port: 08001 with the system's reason.
# Usage: gravlin_connect.sh <driver library> <iODBC client> <this folder>
set -euo pipefail
driver="$1"
client="$2"
here="$3"
source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work talvo-gravlin

expect() { # what, expected text, actual output
  grep -q -- "$2" <<< "$3" || fail "$1: expected '$2' in: $3"
}

# A loopback port bound but not listening: connections are refused, and no test running beside
# this one can start a server on it meanwhile.
coproc port_holder { exec python3 -c 'import socket, time; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1], flush=True); time.sleep(3600)'; }
trap 'kill "$port_holder_PID" 2>/dev/null; stop_test_server; rm -rf "$work"' EXIT
read -r closed_port <&"${port_holder[0]}"
backend="could not be made: connect() failed: Connection refused"

# write_ini <driver-manager encoding> [extra lines]: the driver-wide settings, in the file the
# driver looks for (the vendor's name and ".gravlin.ini") in the folder of the file that the
# variable TALVOGRAVLININI (the vendor's name before "GRAVLININI") names.
write_ini() {
  printf '[Driver]\nLogLevel=2\nLogPath=%s\nErrorMessagesPath=%s\nDriverManagerEncoding=%s\n%s' \
    "$work" "${TALVO_TEST_SOURCE_DIR}/Support/Messages/xml" "$1" "${2:-}" > "$work/talvo.gravlin.ini"
  export TALVOGRAVLININI="$work/talvo.gravlin.ini"
}

# ---- unixODBC ----
write_ini UTF-16
cat > "$work/odbcinst.ini" <<INI
[Gravlin]
Driver=$driver
INI
cat > "$work/odbc.ini" <<INI
[GravlinDSN]
Driver=Gravlin
Host=127.0.0.1
Port=$closed_port

[NoHostDSN]
Driver=Gravlin
Port=$closed_port

[BadPortDSN]
Driver=Gravlin
Host=localhost
Port=70000
INI
export ODBCSYSINI="$work" ODBCINI="$work/odbc.ini"

out=$(echo "" | run_client isql -v -b GravlinDSN user secret 2>&1) && fail "isql connected: $out"
expect "isql, complete DSN" "$backend" "$out"
out=$(echo "" | run_client isql -v -b NoHostDSN user secret 2>&1) && fail "isql connected: $out"
# The driver names Host as still required, so SQLConnect refuses before connecting.
expect "isql, no Host" "08001" "$out"
expect "isql, no Host" 'missing or refused settings: {\[Host\]}' "$out"
out=$(echo "" | run_client isql -v -b BadPortDSN user secret 2>&1) && fail "isql connected: $out"
# isql works as an ODBC 2 application: HY000 comes as S1000.
expect "isql, port 70000" "S1000" "$out"
expect "isql, port 70000" "Invalid port number in Port" "$out"

py() { run_client /usr/bin/python3 - "$1" <<'PY'
import sys
import pyodbc
try:
    pyodbc.connect(sys.argv[1], autocommit=True)
    print("ok")
except pyodbc.Error as error:
    print("%s|%s" % (error.args[0], error.args[1]))
PY
}
out=$(py "DSN=GravlinDSN;UID=u;PWD=p")
expect "pyodbc, DSN" "08001|.*$backend" "$out"
out=$(py "DRIVER={Gravlin};Host=localhost;Port=$closed_port;AuthMech=3;UID=u")
expect "pyodbc, AuthMech 3 without PWD" "PWD" "$out"
out=$(py "DRIVER={Gravlin};Host=localhost;Port=$closed_port;ServiceDiscoveryMode=KSDM;KSDM_AuthMech=2")
expect "pyodbc, KSDM with mechanism 2" "HY000|.*User Name cannot be used with the KSDM status endpoints" "$out"
out=$(py "DRIVER={Gravlin};Host=localhost;Port=$closed_port;http.header.X-Bad=a$(printf '\r')b")
expect "pyodbc, header value with CR" "http.header.X-Bad" "$out"
# OAuth: the chosen flow's required keys are checked before anything is sent.
oauth="DRIVER={Gravlin};Host=localhost;Port=$closed_port;AuthMech=11;ThriftTransport=2;SSL=1;EnableOIDCDiscovery=0"
out=$(py "$oauth;Auth_Flow=1;Auth_Client_Secret=oauth-secret")
expect "pyodbc, client credentials without a client id" '28000|.*Required setting "Auth_Client_ID" was not provided' "$out"
grep -q -- "oauth-secret" <<< "$out" && fail "pyodbc, client credentials: the secret is in the error: $out"
out=$(py "$oauth;Auth_Flow=1;Auth_Client_ID=cid;Auth_Client_Secret=oauth-secret;OAuth2TokenEndPoint=http://127.0.0.1:$closed_port/token;OAuth2AuthorizationEndPoint=https://127.0.0.1:$closed_port/authorize")
expect "pyodbc, plain-HTTP token endpoint" "HY000|.*http://127.0.0.1:$closed_port/token\" is not an https:// URL" "$out"
# The driver-wide ini: its mechanism asks for a password the string does not give.
write_ini UTF-16 "AuthMech=3"
out=$(py "DSN=GravlinDSN;UID=u")
expect "pyodbc, mechanism from the driver-wide ini" "PWD" "$out"

# ---- iODBC ----
write_ini UTF-32
cat > "$work/iodbcinst.ini" <<INI
[ODBC Drivers]
Gravlin=Installed

[Gravlin]
Driver=$driver
INI
cat > "$work/iodbc.ini" <<INI
[ODBC Data Sources]
GravlinDSN=Gravlin

[GravlinDSN]
Driver=$driver
Host=127.0.0.1
Port=$closed_port
INI
out=$(ODBCINI="$work/iodbc.ini" ODBCINSTINI="$work/iodbcinst.ini" run_client "$client" attempt "DSN=GravlinDSN;UID=u;PWD=p")
expect "iODBC, DSN" "08001|.*$backend" "$out"
out=$(ODBCINI="$work/iodbc.ini" ODBCINSTINI="$work/iodbcinst.ini" run_client "$client" attempt "DSN=GravlinDSN;Port=abc")
expect "iODBC, port abc" "HY000|.*Invalid port number in Port" "$out"
echo "driver connect checks: ok"
