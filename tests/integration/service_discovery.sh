#!/usr/bin/env bash
# The real driver under unixODBC finds the test server through KSDM status endpoints: the DSN's
# Host names the endpoints, a status document lists the server among stopped and unreachable ones,
# and isql runs a statement on it; over verified HTTPS too, and the error texts of a refused
# certificate, of unusable services and of servers that all refuse.
# Usage: service_discovery.sh <driver library> <test server> <this folder>
set -euo pipefail
driver="$1"
server="$2"
here="$3"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-discovery

start_test_server "$work" "$server"
live="$port"
dead=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# The endpoints fixture runs until its standard input closes, that is until this script ends.
mkdir -p "$work/endpoints"
mkfifo "$work/endpoints-in"
/usr/bin/python3 "$TALVO_TEST_SOURCE_DIR/tests/fixtures/rest_endpoints.py" "$work/endpoints" \
  < "$work/endpoints-in" > "$work/endpoints.out" &
exec 3> "$work/endpoints-in"
for _ in $(seq 1 600); do
  [ -s "$work/endpoints.out" ] && break
  sleep 0.05
done
listener() { /usr/bin/python3 -c "import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])" "$work/endpoints.out" "$1"; }
http=$(listener http)
https=$(listener https)
selfsigned=$(listener selfsigned)

service() { printf '{"connection_host": "127.0.0.1", "port": %s, "status": %s}' "$1" "$2"; }
status="$work/endpoints/status"
printf '{"services": [%s, %s, %s]}' "$(service 9 0)" "$(service "$dead" 1)" "$(service "$live" 1)" > "$status/main.json"
printf '{"services": [%s, %s]}' "$(service 70000 1)" '{"connection_host": 7, "port": 1, "status": 1}' > "$status/bad.json"
printf '{"services": [%s]}' "$(service "$dead" 1)" > "$status/deadonly.json"

# discover_with <DSN lines...>: a DSN that discovers the server.
discover_with() {
  DSN_STACK="ServiceDiscoveryMode=KSDM\nAuthMech=3\nThriftTransport=1\nSSL=0\nUseNativeQuery=1"
  write_gravlin_dsn "$work" "$driver" "$@"
}

# select_one: isql's output for one SELECT through the DSN.
select_one() { printf 'SELECT 1\n' | run_client isql -v -b GravlinDSN alice wonderland 2>&1 || true; }

discover_with "Host=localhost:$http/missing,localhost:$http/main"
out=$(select_one)
grep -q "1 rows fetched" <<< "$out" || fail "no row through the discovered server: $out"

discover_with "Host=localhost:$https/main" KSDM_SSL=1 "KSDM_TrustedCerts=$work/endpoints/ca.pem"
out=$(select_one)
grep -q "1 rows fetched" <<< "$out" || fail "no row through a status endpoint over verified HTTPS: $out"

discover_with "Host=localhost:$selfsigned/main" KSDM_SSL=1 "KSDM_TrustedCerts=$work/endpoints/ca.pem"
out=$(select_one)
grep -q "No server could be discovered through the KSDM status endpoints" <<< "$out" || fail "self-signed: $out"
grep -q "end point localhost:$selfsigned/main. Error message: .*self-signed certificate" <<< "$out" ||
  fail "the refused certificate is not named: $out"

# isql shows the first 512 bytes of a message: the rest is read in the driver's DEBUG log.
discover_with "Host=localhost:$http/bad,localhost:$http/deadonly"
out=$(select_one)
grep -q "None of the servers discovered through the KSDM status endpoints accepted the connection" <<< "$out" ||
  fail "dead servers: $out"
grep -q "The port 70000 of services\[0\] in the KSDM status document is not a number from 1 to 65535" <<< "$out" ||
  fail "the port out of range is not named: $out"
sed -i 's/^LogLevel=.*/LogLevel=5/' "$TALVOGRAVLININI"
out=$(select_one)
logs=$(cat "$work"/driver-logs/*.log)
grep -q "The member services\[1\].connection_host of the KSDM status document is not a string" <<< "$logs" ||
  fail "the host of the wrong type is not named: $out"
grep -q "Error occurred while trying to connect to server 127.0.0.1:$dead discovered from KSDM status endpoint" <<< "$logs" ||
  fail "the refused connection is not named: $out"

stop_test_server INT
opened=$(awk -F'\t' '$1 == "OpenSession"' "$work/requests.log" | wc -l)
[ "$opened" -ge 2 ] || fail "expected sessions on the discovered server, it saw $opened: $(cat "$work/requests.log")"
# Each endpoint once per connect, until a server answers; none through the refused certificate.
asked=$(grep -c '"method": "GET"' "$work/endpoints/requests.jsonl")
[ "$asked" -eq 7 ] || fail "expected 7 status requests, the endpoints saw $asked"
expect_settings_read "$work/driver-logs"
echo "service discovery: ok"
