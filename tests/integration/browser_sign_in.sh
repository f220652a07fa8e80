#!/usr/bin/env bash
# Browser sign-in through the real driver under unixODBC, over HTTPS to the test server, with the
# identity provider and token endpoint of tests/fixtures/oauth_endpoint.py and the browser
# stand-in (tests/fixtures/browser/xdg-open) first on PATH:
#   OAuth 2.0 with PKCE: the first connection of a process opens the browser and redeems the
#     code; its second connection and a second process (isql) take the cached access token, and a
#     process whose cached access token is about to expire renews it with the cached refresh token,
#     all without the browser.
#   SAML: the first connection opens the browser and the identity provider posts the token; the
#     second connection and a second process of the same application sign in with the cached
#     cookie; another application (isql) has a cookie entry of its own and opens the browser; a
#     post from a page of another origin is ignored.
#   A refused credential: a 403 to the cached access token leads to a renewal with the cached
#     refresh token, a 401 to a cookie (at OpenSession or at a query) to the browser, and the
#     call is repeated.
# The driver logs at TRACE, with the OAuth debugging trace on, and no log holds a secret.
# Usage: browser_sign_in.sh <driver library> <test server> <this folder>
set -euo pipefail
driver="$1"
server="$2"
here="$3"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-browser

# The identity provider; it makes the certificates, which the test server uses too.
idp="$work/idp"
start_fixture oauth_endpoint.py "$idp"
https_port=$(fixture_port "$idp" https)
idp_url="https://localhost:$https_port"
SAML_TOKEN="saml-e2e-token-5c1d"
PASS_PHRASE="e2e cache pass phrase"
cat > "$idp/script.json" <<JSON
{"clients": {"gravlin-e2e": "", "gravlin-e2e-short": ""},
 "saml": {"token": "$SAML_TOKEN", "status": "true"}}
JSON

# The browser stand-in, and the caches of every process in one folder of this test.
export PATH="$TALVO_TEST_SOURCE_DIR/tests/fixtures/browser:$PATH"
export TALVO_BROWSER_CA="$idp/ca.pem"
mkdir "$work/caches"
export SWAPFILEPATH="$work/caches"

# A free loopback port for the OAuth redirect.
free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# write_dsn <folder> <lines...>: the DSN over HTTPS to the test server, logging at TRACE.
write_dsn() {
  local folder="$1"
  shift
  DSN_STACK="Host=localhost\nThriftTransport=2\nSSL=1\nTrustedCerts=$idp/ca.pem\nHTTPPath=/cliservice\nUseNativeQuery=1" \
    write_gravlin_dsn "$folder" "$driver" "$@"
  sed -i 's/^LogLevel=.*/LogLevel=6/' "$folder/talvo.gravlin.ini"
}

# start_https_server <folder> <name> <arguments...>: the test server over HTTPS with the identity
# provider's certificate, the heads of its requests in <folder>/<name>.http once it stops.
start_https_server() {
  local folder="$1" name="$2"
  shift 2
  start_test_server "$folder" "$server" --http --tls-cert "$idp/good.pem" --tls-key "$idp/good.key" \
    --http-log "$folder/$name.http" "$@"
}

# opened <folder>: how often the stand-in was started for that folder's connections.
opened() { if [ -f "$1/opened.txt" ]; then wc -l < "$1/opened.txt"; else echo 0; fi; }

# grants <grant type>: the identity provider's token requests of that grant.
grants() {
  /usr/bin/python3 - "$idp/requests.jsonl" "$1" <<'PY'
import json, sys
count = 0
for line in open(sys.argv[1]):
    request = json.loads(line)
    if request["path"] == "/token" and dict(request["form"] or []).get("grant_type") == sys.argv[2]:
        count += 1
print(count)
PY
}

# run_process <folder> <name> pyodbc|isql [<connection string>]: one process of the application,
# its answers in <folder>/<name>.out; fails unless every query answered 42.
run_process() {
  local folder="$1" name="$2" kind="$3" connection="${4:-DSN=GravlinDSN}"
  export TALVO_BROWSER_LOG="$folder/opened.txt" TALVO_BROWSER_FDS="$folder/opener-fds.txt"
  if [ "$kind" = pyodbc ]; then
    run_client /usr/bin/python3 "$here/browser_sign_in.py" "$connection" > "$folder/$name.out" 2>&1 ||
      fail "$name: $(cat "$folder/$name.out")"
    [ "$(grep -c '^42$' "$folder/$name.out")" -eq 2 ] || fail "$name: $(cat "$folder/$name.out")"
  else
    printf 'SELECT 40 + 2 AS answer\n' | run_client isql -v -b GravlinDSN > "$folder/$name.out" 2>&1 || true
    grep -q '| 42' "$folder/$name.out" || fail "$name: $(cat "$folder/$name.out")"
  fi
}

# expect <what> <actual> <expected>
expect() { [ "$2" -eq "$3" ] || fail "$1: $2, expected $3"; }
# expect_at_least <what> <actual> <least>
expect_at_least() { [ "$2" -ge "$3" ] || fail "$1: $2, expected at least $3"; }

# OAuth 2.0 with PKCE -------------------------------------------------------------------------
oauth="$work/oauth"
mkdir "$oauth"
start_https_server "$oauth" signed-in --http-bearer-key "$(cat "$idp/signing.key")"
oauth_lines=(AuthMech=11 Auth_Flow=2 "Auth_Scope=sql offline_access" "OIDCDiscoveryEndpoint=$idp_url/.well-known/openid-configuration"
  "OAuth2RedirectUrlPort=$(free_port)" "TokenCachePassPhrase=$PASS_PHRASE" EnableMandatoryTokenExchange=0
  OAuthWebserverTimeout=30 OAuthTrace4InternalDebugging=1)
write_dsn "$oauth" "${oauth_lines[@]}" Auth_Client_ID=gravlin-e2e
run_process "$oauth" first pyodbc
expect "OAuth, first process: browser launches" "$(opened "$oauth")" 1
expect "OAuth, first process: codes redeemed" "$(grants authorization_code)" 1
run_process "$oauth" second isql
expect "OAuth, second process: browser launches" "$(opened "$oauth")" 1
expect "OAuth, second process: token requests" "$(grants authorization_code)" 1
expect "OAuth, second process: refreshes" "$(grants refresh_token)" 0
# A client whose tokens live 20 s, which the driver takes for expired: the next process renews.
short="$work/oauth-short"
mkdir "$short"
cp "$idp/script.json" "$work/script.long"
/usr/bin/python3 -c 'import json, sys; s = json.load(open(sys.argv[1])); s["token_lifetime"] = 20; json.dump(s, open(sys.argv[1], "w"))' \
  "$idp/script.json"
write_dsn "$short" "${oauth_lines[@]}" Auth_Client_ID=gravlin-e2e-short
run_process "$short" first isql
expect "OAuth, short tokens: browser launches" "$(opened "$short")" 1
run_process "$short" second isql
expect "OAuth, short tokens: browser launches after the refresh" "$(opened "$short")" 1
# A slow process (a loaded machine) can outlive the renewed 20-s token too and renew it again.
refreshes=$(grants refresh_token)
expect_at_least "OAuth, short tokens: refreshes" "$refreshes" 1
cp "$work/script.long" "$idp/script.json"
stop_test_server
# The server refuses the cached access token (403 to the first OpenSession): the token leaves the
# cache, and the repeated call signs in with the cached refresh token, without the browser.
start_https_server "$oauth" refused --http-bearer-key "$(cat "$idp/signing.key")" --http-status 403::OpenSession
write_dsn "$oauth" "${oauth_lines[@]}" Auth_Client_ID=gravlin-e2e
run_process "$oauth" refused isql
expect "OAuth, refused token: browser launches" "$(opened "$oauth")" 1
expect "OAuth, refused token: refreshes" "$(( $(grants refresh_token) - refreshes ))" 1
stop_test_server
echo "OAuth browser sign-in: ok"

# SAML ----------------------------------------------------------------------------------------
saml="$work/saml"
mkdir "$saml"
start_https_server "$saml" signed-in --http-saml "$idp_url/saml" --http-saml-token "$SAML_TOKEN"
write_dsn "$saml" AuthMech=12 UID=alice PWD=wonderland EnableSamlCookieCaching=1 SSOWebServerTimeout=30
run_process "$saml" first pyodbc
expect "SAML, first process: browser launches" "$(opened "$saml")" 1
run_process "$saml" second pyodbc
expect "SAML, second process: browser launches" "$(opened "$saml")" 1
run_process "$saml" other-application isql
expect "SAML, another application: browser launches" "$(opened "$saml")" 2
stop_test_server
# A server on the same port that knows none of the cookies it gave out before refuses the cached
# one (401), and then the new one on the first query: each refused call opens the browser and is
# repeated, and the newest cookie serves the next connection.
start_https_server "$saml" refused --port "$port" --http-saml "$idp_url/saml" --http-saml-token "$SAML_TOKEN" \
  --http-status 401::ExecuteStatement
run_process "$saml" refused pyodbc
expect "SAML, refused cookies: browser launches" "$(opened "$saml")" 4
stop_test_server
# A page of another origin posts a token: the driver ignores it and its wait runs out; a post from
# the sign-in page's origin signs in.
origin="$work/saml-origin"
mkdir "$origin"
start_https_server "$origin" signed-in --http-saml "$idp_url/saml" --http-saml-token "$SAML_TOKEN"
write_dsn "$origin" AuthMech=12 UID=alice PWD=wonderland SSOWebServerTimeout=3
export TALVO_BROWSER_ORIGIN="https://evil.example" TALVO_BROWSER_LOG="$origin/opened.txt"
if run_client /usr/bin/python3 "$here/browser_sign_in.py" DSN=GravlinDSN > "$origin/evil.out" 2>&1; then
  fail "SAML: a post from another origin signed in"
fi
grep -q "not the sign-in service" "$origin/evil.out" || fail "SAML, another origin: $(cat "$origin/evil.out")"
export TALVO_BROWSER_ORIGIN="$idp_url"
run_process "$origin" own-origin pyodbc
unset TALVO_BROWSER_ORIGIN
stop_test_server
echo "SAML browser sign-in: ok"

# The opener gets none of the driver's sockets (a browser that outlives the sign-in would hold its
# connections to the server open).
for fds in "$work"/*/opener-fds.txt; do
  if grep -q '^socket:' "$fds"; then fail "the browser was started holding sockets: $(tr '\n' ' ' < "$fds")"; fi
done

# No secret in any log: the codes and verifiers the token endpoint received, the refresh tokens,
# the access tokens, cookie values and client identifiers the server received, the SAML token,
# PWD and the pass phrase.
/usr/bin/python3 - "$idp/requests.jsonl" "$work" "$SAML_TOKEN" wonderland "$PASS_PHRASE" <<'PY' || fail "a secret in a log"
import glob, json, os, re, sys
secrets = set(sys.argv[3:])
for line in open(sys.argv[1]):
    form = dict(json.loads(line)["form"] or [])
    for name in ("code", "code_verifier", "refresh_token"):
        if form.get(name):
            secrets.add(form[name])
heads = glob.glob(os.path.join(sys.argv[2], "*", "*.http"))
if len(heads) != 5:
    sys.exit("request heads of %d servers" % len(heads))
found = {"tokens": set(), "identifiers": set(), "cookies": set()}
for path in heads:
    text = open(path, errors="replace", newline="").read()
    found["tokens"].update(re.findall(r"^Authorization: Bearer (\S+)\r$", text, re.M))
    found["identifiers"].update(re.findall(r"^X-Hive-Client-Identifier: (\S+)\r$", text, re.M))
    for cookies in re.findall(r"^Cookie: (.*)\r$", text, re.M):
        found["cookies"].update(part.split("=", 1)[1] for part in cookies.split("; ") if "=" in part)
for kind, values in found.items():
    if not values:
        sys.exit("the server received no " + kind)
    secrets.update(values)
logs = [path for path in glob.glob(os.path.join(sys.argv[2], "*", "driver-logs", "*")) if os.path.isfile(path)]
if not logs:
    sys.exit("no driver log")
for path in logs:
    text = open(path, errors="replace").read()
    for secret in secrets:
        if secret in text:
            sys.exit("%s holds a secret" % path)
PY
echo "browser sign-in: ok"
