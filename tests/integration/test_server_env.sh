# Shared by the integration scripts: the scratch folder, failing, and the test server.

# Match a command's output with grep -q PATTERN <<< "$out", never echo "$out" | grep -q: grep
# leaves at the first match, echo then dies of SIGPIPE on a large output, and pipefail fails the check.

# fail <message>: ends the script as failed.
fail() { echo "FAIL: $*" >&2; exit 1; }

# loader_library <name>: the path of that shared library in the loader's cache. awk reads the
# whole list: leaving early would kill ldconfig with SIGPIPE, which pipefail turns into a silent exit.
loader_library() {
  local found
  found=$(/sbin/ldconfig -p | awk -v name="$1" '$1 == name && found == "" { found = $NF } END { print found }')
  [ -n "$found" ] || fail "no $1"
  echo "$found"
}

# make_work <name>: sets work to a new scratch folder /tmp/<name>-XXXXXX; when the script exits,
# the test server it started stops and the folder goes.
make_work() {
  work=$(mktemp -d "/tmp/$1-XXXXXX")
  server_pid=""
  trap 'stop_test_server; rm -rf "$work"' EXIT
}

# stop_test_server [INT]: stops the server started last, if any. INT lets it finish its request
# log, and fails when the server no longer runs.
stop_test_server() {
  if [ -n "${server_pid:-}" ]; then
    if [ "${1:-}" = INT ]; then
      kill -INT "$server_pid" || fail "the test server no longer runs"
    else
      kill "$server_pid" 2>/dev/null || true
    fi
    wait "$server_pid" 2>/dev/null || true
    keep_request_log "$server_folder/requests.log"
  fi
  server_pid=""
}

# keep_request_log <log>: with TALVO_STATEMENT_LOG_DIR set, a copy of a stopped server's request
# log goes there, for the check of every statement sent against Spark's grammar.
keep_request_log() {
  if [ -n "${TALVO_STATEMENT_LOG_DIR:-}" ] && [ -s "$1" ]; then
    mkdir -p "$TALVO_STATEMENT_LOG_DIR"
    cp "$1" "$(mktemp -p "$TALVO_STATEMENT_LOG_DIR" --suffix=.log "$(basename "$0" .sh)-XXXXXX")"
  fi
}

# start_test_server <folder> <test server> <arguments...>: starts the server (user alice, password
# wonderland, request log in <folder>/requests.log) on a free loopback port; sets server_pid and
# port, or fails.
start_test_server() {
  local folder="$1" program="$2"
  shift 2
  server_folder="$folder"
  # Emptied before the start: a server started again in the same folder must not be taken as up
  # from the last one's line.
  : >"$folder/server.out"
  "$program" --port 0 --user alice --password wonderland --request-log "$folder/requests.log" "$@" \
    > "$folder/server.out" &
  server_pid=$!
  await_server_port "$folder/server.out"
}

# await_server_port <output file>: waits for the server of server_pid, its output in that file, to
# print the port it listens on; sets port, or fails.
await_server_port() {
  # Up to 30 s: a sanitizer build on a loaded machine of two cores can take seconds to start.
  for _ in $(seq 1 600); do
    grep -q "listening on" "$1" 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  port=$(sed -n 's/.*listening on [^:]*:\([0-9]*\).*/\1/p' "$1")
  [ -n "$port" ] || fail "the test server did not start: $(cat "$1")"
}

# start_fixture <fixture script> <folder>: starts tests/fixtures/<fixture script> on <folder>, where
# it makes its certificates, and waits for the JSON line of its ports, kept in <folder>.ports; sets
# fixture_pid, or fails. It stops when its standard input closes, at the latest when the script exits.
fixture_pids=()
fixture_fds=()
start_fixture() {
  local script="$1" folder="$2" fd
  mkdir -p "$folder"
  mkfifo "$folder.in"
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../fixtures/$script" "$folder" < "$folder.in" > "$folder.ports" &
  fixture_pid=$!
  exec {fd}> "$folder.in"
  fixture_pids+=("$fixture_pid")
  fixture_fds+=("$fd")
  trap 'stop_test_server; stop_fixtures; rm -rf "$work"' EXIT
  for _ in $(seq 1 600); do
    [ -s "$folder.ports" ] && break
    kill -0 "$fixture_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$folder.ports" ] || fail "$script did not start"
}

# fixture_port <folder> <listener>: the port of a listener of the fixture started on <folder>.
fixture_port() {
  /usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$1.ports" "$2" ||
    fail "no $2 listener in $1.ports"
}

# stop_fixtures: closes the fixtures' standard input and waits for them to end.
stop_fixtures() {
  local fd pid
  for fd in "${fixture_fds[@]}"; do exec {fd}>&-; done
  for pid in "${fixture_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  fixture_fds=()
  fixture_pids=()
}

# start_file_server <folder>: starts the loopback HTTPS file server
# (tests/fixtures/result_file_server.py) on <folder>, with its certificates there; sets https_port,
# or fails.
start_file_server() {
  start_fixture result_file_server.py "$1"
  https_port=$(fixture_port "$1" https)
}

# write_gravlin_dsn <folder> <driver library> <DSN lines...>: the driver-wide settings file, and
# odbcinst.ini and odbc.ini in <folder> with driver Gravlin and DSN GravlinDSN on the server's
# port (SASL PLAIN without TLS, or the DSN_STACK lines given instead) plus the given lines;
# exports what the driver manager and the driver read. The driver finds its settings through
# TALVOGRAVLININI (the vendor's name before "GRAVLININI"); they log at INFO into
# <folder>/driver-logs, so expect_settings_read can tell that the file was read.
write_gravlin_dsn() {
  local folder="$1" driver="$2"
  shift 2
  mkdir -p "$folder/driver-logs"
  cat > "$folder/talvo.gravlin.ini" <<INI
[Driver]
LogLevel=4
LogPath=$folder/driver-logs
ErrorMessagesPath=${TALVO_TEST_SOURCE_DIR}/Support/Messages/xml
DriverManagerEncoding=UTF-16
INI
  export TALVOGRAVLININI="$folder/talvo.gravlin.ini"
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

# write_iodbc_files <folder>: iODBC's own ini files, and in <folder>/iodbc a driver settings file
# that tells the driver the manager's 4-byte SQLWCHAR (UTF-32) and logs into
# <folder>/iodbc/driver-logs, made from what write_gravlin_dsn wrote in <folder>.
write_iodbc_files() {
  local folder="$1"
  mkdir -p "$folder/iodbc/driver-logs"
  sed -e 's/^DriverManagerEncoding=.*/DriverManagerEncoding=UTF-32/' \
    -e "s|^LogPath=.*|LogPath=$folder/iodbc/driver-logs|" "$folder/talvo.gravlin.ini" > "$folder/iodbc/talvo.gravlin.ini"
  printf '[ODBC Drivers]\nGravlin=Installed\n\n' | cat - "$folder/odbcinst.ini" > "$folder/iodbcinst.ini"
  printf '[ODBC Data Sources]\nGravlinDSN=Gravlin\n\n' | cat - "$folder/odbc.ini" > "$folder/iodbc.ini"
}

# expect_settings_read <log folder>: fails unless the driver logged there, that is unless it read
# the settings file that names that folder (a file it cannot find is ignored without a word).
expect_settings_read() {
  compgen -G "$1/*.log" > /dev/null || fail "the driver did not read its settings file: no log in $1"
}

# run_iodbc_client <folder> <program> <arguments...>: run_client with the files write_iodbc_files
# made in <folder>.
run_iodbc_client() {
  local folder="$1"
  shift
  TALVOGRAVLININI="$folder/iodbc/talvo.gravlin.ini" ODBCINI="$folder/iodbc.ini" ODBCINSTINI="$folder/iodbcinst.ini" \
    run_client "$@"
}
