#!/usr/bin/env bash
# Waits without end, as one table (waits.py): the real driver under unixODBC against peers that
# stall, each stall point with each time-out kind, must return within the deadline plus a second
# with the SQLSTATE of that kind. Result files from the loopback file server stalling mid-body or
# never answering, against the stall limit (SocketTimeout), the query time-out and a cancel; a
# token endpoint that never answers or answers 503 with a Retry-After of a day, against the login
# time-out; a browser (the stand-in of tests/fixtures/browser) that never signs in, with and
# without a login time-out. Then a server that stops answering after the connect, over the binary,
# HTTP, TLS and HTTPS stacks.
# Usage: waits.sh <driver library> <test server> <this folder>
set -euo pipefail
driver="$1"
server="$2"
here="$3"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-waits
export GRAVLIN_DRIVER="$driver"

files="$work/fileserver"
start_file_server "$files"
unixodbc_text="DRIVER={Gravlin};Host=127.0.0.1;AuthMech=3;ThriftTransport=1;SSL=1;TrustedCerts=$files/ca.pem;UID=alice;PWD=wonderland"

# Every link of the result carries the stall point in its query.
for stall in "mid-body:stall=100&stall_ms=30000" "no answer:delay=30000"; do
  start_test_server "$work" "$server" --protocol-version 0xA508 --tls-cert "$files/ipsan.pem" --tls-key "$files/ipsan.key" \
    --result-files "$files/files" "https://localhost:$https_port/files/" --result-file-rows 700 \
    --result-file-links 3 --result-file-min-rows 100 --result-file-link-query "${stall#*:}"
  write_gravlin_dsn "$work" "$driver" UseNativeQuery=1
  run_client /usr/bin/python3 -u "$here/waits.py" files "$unixodbc_text;Port=$port;UseNativeQuery=1" "${stall%%:*}" ||
    fail "result-file waits, ${stall%%:*}"
  stop_test_server
done

idp="$work/idp"
start_fixture oauth_endpoint.py "$idp"
idp_url="https://localhost:$(fixture_port "$idp" https)"
start_test_server "$work" "$server" --http --http-bearer-key "$(cat "$idp/signing.key")" \
  --tls-cert "$idp/good.pem" --tls-key "$idp/good.key"
write_gravlin_dsn "$work" "$driver"
token_text="DRIVER={Gravlin};Host=localhost;Port=$port;AuthMech=11;ThriftTransport=2;SSL=1;TrustedCerts=$idp/ca.pem;HTTPPath=/cliservice;Auth_Flow=1;Auth_Client_ID=odbc-client;Auth_Client_Secret=s3cr3t;EnableOIDCDiscovery=0;OAuth2AuthorizationEndPoint=$idp_url/authorize;OAuth2TokenEndPoint=$idp_url/token;EnableMandatoryTokenExchange=0"
generation=0
for stall in 'no answer:"repeat": {"status": 200, "json": {}, "delay": 30}' \
  '503, a day:"repeat": {"status": 503, "headers": {"Retry-After": "86400"}}'; do
  generation=$((generation + 1))
  printf '{"generation": %d, "clients": {"odbc-client": "s3cr3t"}, %s}' "$generation" "${stall#*:}" > "$idp/script.tmp"
  mv "$idp/script.tmp" "$idp/script.json"
  run_client /usr/bin/python3 -u "$here/waits.py" token "$token_text" "${stall%%:*}" ||
    fail "token endpoint waits, ${stall%%:*}"
done

# A browser that opens nothing: the sign-in ends with the login time-out, or without one with the
# loopback server's own wait.
printf '{"generation": %d, "clients": {"gravlin-waits": ""}}' "$((generation + 1))" > "$idp/script.tmp"
mv "$idp/script.tmp" "$idp/script.json"
redirect_port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
browser_text="DRIVER={Gravlin};Host=localhost;Port=$port;AuthMech=11;ThriftTransport=2;SSL=1;TrustedCerts=$idp/ca.pem;HTTPPath=/cliservice;Auth_Flow=2;Auth_Client_ID=gravlin-waits;EnableOIDCDiscovery=0;OAuth2AuthorizationEndPoint=$idp_url/authorize;OAuth2TokenEndPoint=$idp_url/token;EnableMandatoryTokenExchange=0;OAuth2RedirectUrlPort=$redirect_port;OAuthWebserverTimeout=3;EnableTokenCache=0;OAuthIgnoreDriverNoPrompt=1"
PATH="$TALVO_TEST_SOURCE_DIR/tests/fixtures/browser:$PATH" TALVO_BROWSER_MODE=nothing SWAPFILEPATH="$work" \
  run_client /usr/bin/python3 -u "$here/waits.py" browser "$browser_text" "never signs in" ||
  fail "browser sign-in waits"
stop_test_server

# A server stopped (SIGSTOP) after the connect, on each stack (stopped_server.py): SQLDisconnect,
# SQLFreeHandle and SQLCancel within the cancel time-out, a query time-out within itself plus it,
# the time-out of a call after a polled statement's within itself, a login time-out within itself
# plus a second.
mkdir "$work/certs"
bash "$TALVO_TEST_SOURCE_DIR/tests/fixtures/make-tls-certs.sh" "$work/certs" > /dev/null 2>&1 ||
  fail "the TLS certificates could not be made"
tls_server=(--tls-cert "$work/certs/good.pem" --tls-key "$work/certs/good.key")
stopped_login="DRIVER={Gravlin};AuthMech=3;UID=alice;PWD=wonderland"
for stack in "binary:Host=127.0.0.1;ThriftTransport=1;SSL=0:" \
  "HTTP:Host=127.0.0.1;ThriftTransport=2;HTTPPath=/cliservice;SSL=0:--http" \
  "TLS:Host=localhost;ThriftTransport=1;SSL=1;TrustedCerts=$work/certs/ca.pem:tls" \
  "HTTPS:Host=localhost;ThriftTransport=2;HTTPPath=/cliservice;SSL=1;TrustedCerts=$work/certs/ca.pem:--http tls"; do
  name="${stack%%:*}" keys="${stack#*:}" options="${stack##*:}"
  keys="${keys%:*}"
  server_options=()
  for option in $options; do
    if [ tls = "$option" ]; then server_options+=("${tls_server[@]}"); else server_options+=("$option"); fi
  done
  # The slow statement runs for a minute, polled; a result comes 100 rows a fetch, so one left
  # open still has its operation on the server, as on Spark. Spark's protocol without direct
  # results, as Spark answers; one recent enough that the driver asks it for keys (--keys).
  start_test_server "$work" "$server" "${server_options[@]}" --run-text q_slow:60000 --max-rows-per-fetch 100 \
    --protocol-version 0xA508 --no-direct-results
  run_client /usr/bin/python3 -u "$here/stopped_server.py" --keys "$server_pid" "SELECT num FROM generate_rows(5000)" \
    "SELECT 'q_slow'" "$name" "$stopped_login;$keys;Port=$port" || fail "waits on a stopped server, $name"
  stop_test_server
done
echo "waits: ok"
