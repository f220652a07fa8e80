#!/usr/bin/env bash
# The real driver under unixODBC against the test server over Thrift over HTTP: isql runs a query
# with replies sent whole and chunked, plain and over TLS verified with the test CA, with Basic
# credentials and with a bearer token the server checks. TLS is verified by default: a self-signed
# and a name-mismatched certificate fail with the standardized errors. A 503 with Retry-After on
# the query is waited out. Rows of mixed types fetched over HTTP, cell by cell and in bound
# arrays, as Thrift columns and as Arrow, are those SASL gives.
# Usage: http_mode.sh <driver library> <test server> <EndToEndClient> <this folder>
set -euo pipefail
driver="$1"
server="$2"
client="$3"
here="$4"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-http

mkdir "$work/certs"
bash "$TALVO_TEST_SOURCE_DIR/tests/fixtures/make-tls-certs.sh" "$work/certs" > /dev/null 2>&1 ||
  fail "the TLS certificates could not be made"
certs="$work/certs"

# query <name> <DSN stack lines> <expected text in isql's output> <server arguments...>
query() {
  local name="$1" lines="$2" expected="$3"
  shift 3
  local folder="$work/$name"
  mkdir -p "$folder"
  start_test_server "$folder" "$server" "$@"
  DSN_STACK="$lines" write_gravlin_dsn "$folder" "$driver" UseNativeQuery=1 HTTPPath=/cliservice
  out=$(printf 'SELECT 40 + 2 AS answer\n' | run_client isql -v -b GravlinDSN alice wonderland 2>&1) || true
  grep -q -- "$expected" <<< "$out" || fail "$name: expected \"$expected\", isql said: $out"
  stop_test_server
  echo "$name: ok"
}

plain='Host=127.0.0.1\nAuthMech=3\nThriftTransport=2\nSSL=0'
tls="Host=localhost\nAuthMech=3\nThriftTransport=2\nSSL=1\nTrustedCerts=$certs/ca.pem"
query http "$plain" "| 42" --http
query http-chunked "$plain" "| 42" --http-chunked
query https "$tls" "| 42" --http --tls-cert "$certs/good.pem" --tls-key "$certs/good.key"
query https-chunked "$tls" "| 42" --http-chunked --tls-cert "$certs/good.pem" --tls-key "$certs/good.key"

# Verified by default: no relaxation is given.
query https-self-signed "$tls" "(110150)" --http --tls-cert "$certs/selfsigned.pem" --tls-key "$certs/selfsigned.key"
query https-name-mismatch "$tls" "(110151)" --http --tls-cert "$certs/wrongname.pem" --tls-key "$certs/wrongname.key"

# rows <name> <DSN stack lines> <server arguments...>: the rows of generate_rows under each
# fetch mode and result form, into $work/<name>.<mode>.<arrow>.
rows() {
  local name="$1" lines="$2"
  shift 2
  local folder="$work/$name"
  mkdir -p "$folder"
  start_test_server "$folder" "$server" "$@"
  DSN_STACK="$lines" write_gravlin_dsn "$folder" "$driver" UseNativeQuery=1 HTTPPath=/cliservice
  for arrow in 0 1; do
    for mode in getdata bound; do
      run_client "$client" "$(loader_library libodbc.so.2)" 2 \
        "DSN=GravlinDSN;UID=alice;PWD=wonderland;EnableArrow=$arrow" "$mode" "SELECT * FROM generate_rows(3000)" \
        > "$work/$name.$mode.$arrow" || fail "$name, $mode, Arrow $arrow: $(head -5 "$work/$name.$mode.$arrow")"
    done
  done
  stop_test_server
}
rows sasl 'Host=127.0.0.1\nAuthMech=3\nThriftTransport=1\nSSL=0'
rows http-rows "$plain" --http-chunked
for arrow in 0 1; do
  for mode in getdata bound; do
    [ "$(wc -l < "$work/sasl.$mode.$arrow")" -eq 3000 ] || fail "SASL, $mode, Arrow $arrow: $(wc -l < "$work/sasl.$mode.$arrow") rows"
    diff "$work/sasl.$mode.$arrow" "$work/http-rows.$mode.$arrow" > "$work/diff" ||
      fail "HTTP rows differ, $mode, Arrow $arrow: $(head -10 "$work/diff")"
  done
done
echo "rows: ok"

# A bearer token passed in (a JWT valid for decades, so never renewed; no exchange is asked for).
token=$(/usr/bin/python3 -c 'import base64, json
part = lambda d: base64.urlsafe_b64encode(json.dumps(d).encode()).decode().rstrip("=")
print(part({"alg": "HS256", "typ": "JWT"}) + "." + part({"exp": 4102444800}) + ".c2ln")')
bearer="Host=localhost\nAuthMech=11\nAuth_Flow=0\nEnableMandatoryTokenExchange=0\nAuth_AccessToken=$token\nThriftTransport=2\nSSL=1\nTrustedCerts=$certs/ca.pem"
query bearer "$bearer" "| 42" --http --http-bearer "$token" --tls-cert "$certs/good.pem" --tls-key "$certs/good.key"
query bearer-refused "${bearer/Auth_AccessToken=$token/Auth_AccessToken=${token}x}" "Unauthorized/Forbidden" \
  --http --http-bearer "$token" --tls-cert "$certs/good.pem" --tls-key "$certs/good.key"

# The first ExecuteStatement is answered 503 with Retry-After 1: the driver waits and sends it
# again, and the server runs as many statements as without the 503.
query retry-after "$plain" "| 42" --http --http-status 503:1:ExecuteStatement
statements() { grep -c "^ExecuteStatement" "$work/$1/requests.log"; }
[ "$(statements retry-after)" -eq "$(statements http)" ] ||
  fail "retry-after: the server ran $(statements retry-after) statements, $(statements http) without the 503"
echo "http mode: ok"
