#!/usr/bin/env bash
# The real driver under unixODBC obtains its own bearer tokens: isql runs queries over verified
# HTTPS against the test server, which accepts only tokens signed by the loopback token endpoint
# (tests/fixtures/oauth_endpoint.py), with the endpoints found through OpenID Connect discovery.
# The client-credentials flow (a secret that needs form encoding), the JWT-assertion flow (an
# encrypted RS512 key), a token handed in with a refresh token and the managed identity each sign
# in; a token that nears its expiry is renewed before the next request, when the server would
# already refuse the old one. A server with another key refuses the token. The driver logs at
# TRACE, libcurl's trace included: no secret, token, refresh token or assertion is found in its
# logs or in what isql shows.
# Usage: oauth_flows.sh <driver library> <test server> <this folder>
set -euo pipefail
driver="$1"
server="$2"
here="$3"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-oauth

idp="$work/idp"
start_fixture oauth_endpoint.py "$idp"
idp_port=$(fixture_port "$idp" https)
signing_key=$(cat "$idp/signing.key")

# idp_script <JSON members>: what the token endpoint answers from now on; its request log starts afresh.
generation=0
idp_script() {
  generation=$((generation + 1))
  printf '{"generation": %d, %s}' "$generation" "$1" > "$idp/script.tmp"
  mv "$idp/script.tmp" "$idp/script.json"
  : > "$idp/requests.jsonl"
}

# token_requests <method> <path> <field...>: the token endpoint's requests of that method and
# path, one line each, with the values of the fields given (from the form of a POST, the query of a
# GET; "None" for one it lacks), separated by blanks.
token_requests() {
  /usr/bin/python3 - "$idp/requests.jsonl" "$@" <<'PY'
import json, sys
for line in open(sys.argv[1]):
    r = json.loads(line)
    if r["method"] == sys.argv[2] and r["path"] == sys.argv[3]:
        fields = dict(r["form"] or r["query_fields"] or [])
        print(" ".join(str(fields.get(name)) for name in sys.argv[4:]))
PY
}

# run_isql <name> <DSN stack lines> <isql input command> <server key>: isql's output in $out,
# the driver's logs in $work/<name>/driver-logs.
run_isql() {
  local name="$1" lines="$2" input="$3" key="$4"
  local folder="$work/$name"
  mkdir -p "$folder"
  start_test_server "$folder" "$server" --http --http-bearer-key "$key" \
    --tls-cert "$idp/good.pem" --tls-key "$idp/good.key"
  DSN_STACK="$lines" write_gravlin_dsn "$folder" "$driver" UseNativeQuery=1 HTTPPath=/cliservice
  sed -i 's/^LogLevel=.*/LogLevel=6/' "$folder/talvo.gravlin.ini"
  out=$($input | run_client isql -v -b GravlinDSN 2>&1) || true
  stop_test_server
  logs="$folder/driver-logs"
}

# check_renewed_in_time <name>: the server answered no request 403, so no token went out stale.
check_renewed_in_time() {
  ! grep -rq "HTTP/1.1 403" "$logs" || fail "$1: the server refused a token: $(grep -rh "HTTP/1.1 403" "$logs" | head -1)"
}

# check_no_secret <name> <secret...>: none of the secrets, nor any token the endpoint issued, is in
# the driver's logs of the last run or in what isql showed.
check_no_secret() {
  local name="$1" value
  shift
  grep -rq "Sending [A-Z]* request to" "$logs" || fail "$name: the driver's log does not show the token requests"
  while read -r value; do
    [ -n "$value" ] || continue
    ! grep -rqF -- "$value" "$logs" || fail "$name: a secret is in the driver's log: ${value:0:12}..."
    ! grep -qF -- "$value" <<< "$out" || fail "$name: a secret is in isql's output: ${value:0:12}..."
  done < <(printf '%s\n' "$@"; cat "$idp/issued.txt")
}

# Two queries on one connection, the second once the first token is past its lifetime.
two_queries() {
  printf 'SELECT 40 + 2 AS answer\n'
  sleep 6
  printf 'SELECT 41 + 2 AS answer\n'
}
one_query() { printf 'SELECT 40 + 2 AS answer\n'; }

# The server's own exchange would be at https://localhost/oidc/v1/token, on port 443: not asked for.
# Tokens the driver counts as expired 2 s after they come (31 s less its 30 s buffer, in whole
# seconds) and the server refuses 5 s after they were issued, a margin for a slow reply.
short_lived='"expires_in": 31, "token_lifetime": 5'
common="Host=localhost\nAuthMech=11\nThriftTransport=2\nSSL=1\nTrustedCerts=$idp/ca.pem
OIDCDiscoveryEndpoint=https://localhost:$idp_port/.well-known/openid-configuration\nAuth_Flow=1
EnableMandatoryTokenExchange=0"
secret='s3cr3t&scope=x+y%41'

# ---- client credentials ----
idp_script "\"clients\": {\"odbc-client\": \"$secret\"}, $short_lived"
run_isql client-credentials "$common\nAuth_Client_ID=odbc-client\nAuth_Client_Secret=$secret" two_queries "$signing_key"
grep -q -- "| 42" <<< "$out" && grep -q -- "| 43" <<< "$out" || fail "client credentials: isql said: $out"
grants=$(token_requests POST /token grant_type client_id client_secret)
[ "$(grep -c "^client_credentials odbc-client $secret\$" <<< "$grants")" -ge 2 ] ||
  fail "client credentials: no renewal, or not the secret as given: $grants"
[ "$(grep -c . <<< "$grants")" -eq "$(grep -c "^client_credentials odbc-client $secret\$" <<< "$grants")" ] ||
  fail "client credentials: other token requests: $grants"
check_renewed_in_time "client credentials"
check_no_secret "client credentials" "$secret"
echo "client credentials, renewed: ok"

# ---- a server that trusts another key refuses the token ----
idp_script "\"clients\": {\"odbc-client\": \"$secret\"}"
run_isql refused "$common\nAuth_Client_ID=odbc-client\nAuth_Client_Secret=$secret" one_query "00112233445566778899aabbccddeeff"
grep -q -- "| 42" <<< "$out" && fail "refused: the query ran with a token of another key: $out"
grep -q -- "Unauthorized/Forbidden" <<< "$out" || fail "refused: isql said: $out"
grep -rq "HTTP/1.1 403" "$logs" || fail "refused: the driver's log shows no 403"
[ "$(token_requests POST /token grant_type | grep -c .)" -ge 1 ] || fail "refused: no token was requested"
check_no_secret "refused" "$secret"
echo "refused by another key: ok"

# ---- a refusal that echoes the client secret: every piece and encoding of it masked ----
# The endpoint knows the secret and shows it back in each way a peer may: whole, a start, an end,
# a middle, hexadecimal, Base64 (from two bytes and in the URL alphabet too), URL-, form- and
# JSON-escaped, upper-cased. The reply's JSON writes the description with its own escapes again.
echo_secret='Zq7v&K2p+X9/mLr4%41Tb=W~x'
mapfile -t echo_forms < <(/usr/bin/python3 - "$echo_secret" <<'PY'
import base64, json, sys, urllib.parse
s = sys.argv[1]
b = s.encode()
forms = [("whole", s), ("start", s[:7]), ("end", s[-13:]), ("middle", s[5:14]), ("hex", b.hex()),
         ("HEX", b.hex().upper()), ("base64", base64.b64encode(b).decode()),
         ("base64from2", base64.b64encode(b[2:]).decode()), ("base64url", base64.urlsafe_b64encode(b[1:]).decode()),
         ("url", urllib.parse.quote(s)), ("form", urllib.parse.quote_plus(s)),
         ("everybyte", "".join("%%%02x" % c for c in b)), ("json", json.dumps(s)[1:-1]), ("upper", s.upper())]
for name, value in forms:
    print(name + "=" + value)
PY
)
description=$(printf '%s ' "${echo_forms[@]}")
# The discovery document as the endpoint writes it, with the same echo (it lands in the log), then
# the refusal for every request.
idp_script "$(/usr/bin/python3 -c 'import json, sys
base = "https://localhost:" + sys.argv[2]
discovery = {"json": {"issuer": base, "authorization_endpoint": base + "/authorize", "token_endpoint": base + "/token",
                      "service_documentation": sys.argv[1]}}
refusal = {"status": 401, "json": {"error": "invalid_client", "error_description": sys.argv[1]}}
print("\"replies\": %s, \"repeat\": %s" % (json.dumps([discovery]), json.dumps(refusal)))' "$description" "$idp_port")"
run_isql echoed "$common\nAuth_Client_ID=odbc-client\nAuth_Client_Secret=$echo_secret" one_query "$signing_key"
grep -q -- "| 42" <<< "$out" && fail "echoed secret: the query ran: $out"
masked_description=$(printf '%s=***** ' "${echo_forms[@]%%=*}")
grep -qF -- "invalid_client:$masked_description" <<< "$out" ||
  fail "echoed secret: isql does not show the refusal with every form masked: $out"
grep -rqF -- "$masked_description" "$logs" || fail "echoed secret: the log does not show the masked refusal"
check_no_secret "echoed secret" "$echo_secret" "${echo_forms[@]#*=}"
echo "echoed secret masked: ok"

# ---- JWT assertion ----
idp_script "$short_lived"
run_isql jwt-assertion "$common\nUseJWTAssertion=1\nAuth_Client_ID=jwt-client\nAuth_JWT_Alg=RS512
Auth_JWT_Key_File=$idp/rsa-pkcs8-encrypted.pem\nAuth_JWT_Key_Passphrase=jwt-pass" two_queries "$signing_key"
grep -q -- "| 42" <<< "$out" && grep -q -- "| 43" <<< "$out" || fail "JWT assertion: isql said: $out"
# The endpoint checked each assertion (signature, aud, iss and sub, exp, a jti never seen before).
forms=$(token_requests POST /token grant_type client_id client_assertion_type)
[ "$(grep -c "^client_credentials jwt-client urn:ietf:params:oauth:client-assertion-type:jwt-bearer\$" <<< "$forms")" -ge 2 ] ||
  fail "JWT assertion: no renewal, or not the client id: $forms"
mapfile -t assertions < <(token_requests POST /token client_assertion)
mapfile -t signatures < <(printf '%s\n' "${assertions[@]}" | sed 's/.*\.//')
check_renewed_in_time "JWT assertion"
check_no_secret "JWT assertion" jwt-pass "${assertions[@]}" "${signatures[@]}"
echo "JWT assertion, renewed: ok"

# ---- a token handed in, renewed by its refresh token for a public client ----
# Its "exp" is 62 s ahead and the renewal limit one minute, so it counts as expired after 2 s.
# (Without a limit it would count as valid through the second of its "exp", which the server
# already refuses.)
idp_script '"clients": {"odbc-public": ""}, "refresh_tokens": {"r3fr3sh-of-the-app": "odbc-public"}'
handed_in=$(/usr/bin/python3 -c 'import jwt, sys, time
print(jwt.encode({"iss": "https://idp.example", "sub": "app", "exp": int(time.time()) + 62}, bytes.fromhex(sys.argv[1]),
                 algorithm="HS256"))' "$signing_key")
run_isql handed-in "${common/Auth_Flow=1/Auth_Flow=0}\nAuth_AccessToken=$handed_in\nAuth_RefreshToken=r3fr3sh-of-the-app
Auth_Client_ID=odbc-public\nTokenRenewLimit=1" two_queries "$signing_key"
grep -q -- "| 42" <<< "$out" && grep -q -- "| 43" <<< "$out" || fail "handed-in token: isql said: $out"
refreshes=$(token_requests POST /token grant_type client_id refresh_token client_secret)
[ "$(grep -c "^refresh_token odbc-public r3fr3sh-of-the-app None\$" <<< "$refreshes")" -ge 1 ] ||
  fail "handed-in token: not renewed by its refresh token: $refreshes"
! grep -rq "Failed to exchange the token" "$logs" || fail "handed-in token: a renewal failed"
check_renewed_in_time "handed-in token"
check_no_secret "handed-in token" "$handed_in" r3fr3sh-of-the-app
echo "handed-in token, refreshed: ok"

# ---- managed identity, from the instance-metadata endpoint over plain HTTP ----
idp_script "$short_lived"
application="7f3c2a9e-5b14-4d6a-9c0e-2e8b4f61d5a3"
run_isql managed-identity "${common/Auth_Flow=1/Auth_Flow=3}
OAuth2TokenEndPoint=http://127.0.0.1:$(fixture_port "$idp" http)/metadata/identity/oauth2/token" two_queries "$signing_key"
grep -q -- "| 42" <<< "$out" && grep -q -- "| 43" <<< "$out" || fail "managed identity: isql said: $out"
[ "$(token_requests GET /metadata/identity/oauth2/token api-version resource | grep -c "^2018-02-01 $application\$")" -ge 2 ] ||
  fail "managed identity: no renewal: $(token_requests GET /metadata/identity/oauth2/token api-version resource)"
check_renewed_in_time "managed identity"
check_no_secret "managed identity"
echo "managed identity, renewed: ok"
echo "oauth flows: ok"
