#!/usr/bin/env bash
# The real driver under unixODBC running staging statements: PUT uploads a local file to the
# presigned URL of the test server's reply on the loopback HTTPS file server, GET brings it back
# into another local file (once after a 503 with Retry-After), a path outside
# StagingAllowedLocalPaths is refused, and so is a plain http URL on this TLS connection, before the
# file or its credentials go out.
# Usage: staging.sh <driver library> <test server> <EndToEndClient> <this folder>
set -euo pipefail
driver="$1"
server="$2"
client="$3"
here="$4"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-staging

files="$work/fileserver"
mkdir -p "$work/local"
start_file_server "$files"
volume="https://localhost:$https_port/files"

# TrustedCerts verifies the server and the staging transfers alike.
export DSN_STACK="Host=127.0.0.1\nAuthMech=3\nThriftTransport=1\nSSL=1\nTrustedCerts=$files/ca.pem"
start_test_server "$work" "$server" --tls-cert "$files/ipsan.pem" --tls-key "$files/ipsan.key"
write_gravlin_dsn "$work" "$driver" UseNativeQuery=1 "StagingAllowedLocalPaths=$work/local" StagingDefaultRetryInterval=1
unixodbc=$(loader_library libodbc.so.2)
connect="DSN=GravlinDSN;UID=alice;PWD=wonderland"

head -c 200000 /dev/urandom > "$work/local/upload.bin"
run_client "$client" "$unixodbc" 2 "$connect" getdata \
  "PUT '$work/local/upload.bin' INTO '$volume/volume.bin?sig=1'" > "$work/out" || fail "PUT: $(cat "$work/out")"
cmp "$work/local/upload.bin" "$files/files/volume.bin" || fail "PUT: the volume does not hold the local file"

run_client "$client" "$unixodbc" 2 "$connect" getdata \
  "GET '$volume/volume.bin?fail=1&retry_after=1' TO '$work/local/download.bin'" > "$work/out" ||
  fail "GET: $(cat "$work/out")"
cmp "$work/local/upload.bin" "$work/local/download.bin" || fail "GET: the local file differs from the volume's"
[ "$(grep -c '"GET"' "$files/requests.jsonl")" -eq 2 ] || fail "GET: expected one 503 and one retry"

if run_client "$client" "$unixodbc" 2 "$connect" getdata \
  "GET '$volume/volume.bin' TO '$work/elsewhere.bin'" > "$work/out"; then
  fail "GET outside the allowed paths succeeded"
fi
grep -q "StagingAllowedLocalPaths" "$work/out" || fail "GET outside the allowed paths: $(cat "$work/out")"
[ ! -e "$work/elsewhere.bin" ] || fail "GET outside the allowed paths wrote the file"

plain="http://localhost:$(fixture_port "$files" http)/files"
requests=$(wc -l < "$files/requests.jsonl")
if run_client "$client" "$unixodbc" 2 "$connect" getdata \
  "PUT '$work/local/upload.bin' INTO '$plain/clear.bin?sig=1'" > "$work/out"; then
  fail "PUT to plain http on a TLS connection succeeded"
fi
grep -q "AllowHttpFileTransfer" "$work/out" || fail "PUT to plain http: $(cat "$work/out")"
[ "$(wc -l < "$files/requests.jsonl")" -eq "$requests" ] || fail "PUT to plain http reached the file server"
stop_test_server INT
echo "staging: ok"
