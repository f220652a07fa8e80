# Shared by the scripts that run the real driver against the test server.

# start_test_server <folder> <test server> <arguments...>: starts the server (user alice, password
# wonderland, request log in <folder>/requests.log) on a free loopback port; sets server_pid and
# port, or fails.
start_test_server() {
  local folder="$1" program="$2"
  shift 2
  "$program" --port 0 --user alice --password wonderland --request-log "$folder/requests.log" "$@" \
    > "$folder/server.out" &
  server_pid=$!
  for _ in $(seq 1 100); do
    grep -q "listening on" "$folder/server.out" 2>/dev/null && break
    sleep 0.05
  done
  port=$(sed -n 's/.*listening on [^:]*:\([0-9]*\).*/\1/p' "$folder/server.out")
  [ -n "$port" ] || fail "the test server did not start"
}

# write_gravlin_dsn <folder> <driver library> <DSN lines...>: the driver-wide settings file, and
# odbcinst.ini and odbc.ini in <folder> with driver Gravlin and DSN GravlinDSN on the server's
# port (SASL PLAIN without TLS, or the DSN_STACK lines given instead) plus the given lines;
# exports what the driver manager reads.
write_gravlin_dsn() {
  local folder="$1" driver="$2"
  shift 2
  cat > "$folder/gravlin.ini" <<INI
[Driver]
LogLevel=0
LogPath=$folder
ErrorMessagesPath=${TALVO_TEST_SOURCE_DIR}/Support/Messages/xml
DriverManagerEncoding=UTF-16
INI
  export GRAVLININI="$folder/gravlin.ini"
  cat > "$folder/odbcinst.ini" <<INI
[Gravlin]
Description=Gravlin ODBC driver
Driver=$driver
INI
  {
    printf '[GravlinDSN]\nDriver=Gravlin\nPort=%s\n' "$port"
    printf '%b\n' "${DSN_STACK:-Host=127.0.0.1\nAuthMech=3\nThriftTransport=1\nSSL=0}"
    for line in "$@"; do printf '%s\n' "$line"; done
  } > "$folder/odbc.ini"
  export ODBCSYSINI="$folder" ODBCINI="$folder/odbc.ini"
}
