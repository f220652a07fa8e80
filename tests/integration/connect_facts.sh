#!/usr/bin/env bash
# The real driver under unixODBC against the test server over binary, SASL PLAIN and TLS: isql
# connects and runs a query; pyodbc and the driver manager's calls check what SQLGetInfo answers
# for the server's version and protocol, that the current catalog attribute follows USE CATALOG,
# SET and SQLSetConnectAttr, and that SQLBrowseConnect rounds end connected (connect_facts.py).
# Our iODBC client (4-byte SQLWCHAR) reads the same facts through the wide calls.
# Usage: connect_facts.sh <driver library> <test server> <iODBC client> <this folder>
set -euo pipefail
driver="$1"
server="$2"
iodbc_client="$3"
here="$4"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-facts

mkdir "$work/certs"
bash "$TALVO_TEST_SOURCE_DIR/tests/fixtures/make-tls-certs.sh" "$work/certs" > /dev/null 2>&1 ||
  fail "the TLS certificates could not be made"

# stack <name> <DSN stack lines> <server version> <Hive version> <Unicode> <SET of the catalog
#       followed> <server arguments...>
stack() {
  local name="$1" lines="$2" version="$3" hive="$4" unicode="$5" set_followed="$6"
  shift 6
  local folder="$work/$name" login=1
  [[ "$lines" == *AuthMech=0* ]] && login=0
  mkdir -p "$folder"
  start_test_server "$folder" "$server" --protocol-version 0xA508 --catalog other_cat --server-version "$version" "$@"
  DSN_STACK="$lines" write_gravlin_dsn "$folder" "$driver" UseNativeQuery=1 EnableMultipleCatalogsSupport=1 \
    "UseUnicodeSqlCharacterTypes=$unicode"

  out=$(printf 'USE CATALOG other_cat\nSELECT current_catalog()\n' | run_client isql -v -b GravlinDSN alice wonderland 2>&1) ||
    fail "$name: isql: $out"
  grep -q "| other_cat" <<< "$out" || fail "$name: isql did not read the catalog it chose: $out"

  # iODBC reads its own ini files, and the driver is told the manager's wide width.
  write_iodbc_files "$folder"
  out=$(run_iodbc_client "$folder" "$iodbc_client" catalog "DSN=GravlinDSN;UID=alice;PWD=wonderland" 2>&1) ||
    fail "$name: iODBC: $out"
  [ "$out" = "Spark SQL|spark_catalog|other_cat|spark_catalog" ] || fail "$name: iODBC saw $out"

  expect_settings_read "$folder/driver-logs"
  expect_settings_read "$folder/iodbc/driver-logs"
  run_client /usr/bin/python3 "$here/connect_facts.py" "$version" "$hive" "$unicode" "$set_followed" "$login" || fail "$name: connect facts"
  stop_test_server
  echo "$name: ok"
}

# The Spark version is what --server-version makes the server report (3.x, 2.4, 1.6 here). The
# Hive version comes from the protocol: 0xA501 gives 1.2.1, later ones 2.3.0. Below 0xA504 the
# driver leaves a SET of the catalog key to the server without following it.
# The binary server checks no login.
stack binary 'Host=127.0.0.1\nAuthMech=0\nThriftTransport=0\nSSL=0' 3.5.0 2.3 0 1 --nosasl --user ""
stack spark-2.4 'Host=127.0.0.1\nAuthMech=0\nThriftTransport=0\nSSL=0' 2.4.8 2.3 0 1 --nosasl --user ""
stack sasl-plain 'Host=127.0.0.1\nAuthMech=3\nThriftTransport=1\nSSL=0' 1.6.3 1.2 1 0 --protocol-version 0xA501
stack tls "Host=localhost\nAuthMech=3\nThriftTransport=1\nSSL=1\nTrustedCerts=$work/certs/ca.pem" 3.4.1 2.3 0 1 \
  --tls-cert "$work/certs/good.pem" --tls-key "$work/certs/good.key"
echo "connect facts: ok"
