# Shared by the real-Spark test scripts: the integration helpers and the DSN of a Spark server.
# From tests/spark/CMakeLists.txt: SPARK_RELEASE and SPARK_VERSION (a release of releases.txt and
# its pinned version), SPARK_FOLDER (the release's shared server), SPARK_SERVER_SCRIPT,
# GRAVLIN_DRIVER, TALVO_TEST_SOURCE_DIR.
integration="$TALVO_TEST_SOURCE_DIR/tests/integration"
spark_tests="$TALVO_TEST_SOURCE_DIR/tests/spark"
source "$integration/client_env.sh"
source "$integration/test_server_env.sh"

# spark_port <folder>: the port of the running server of that folder, or fails.
spark_port() {
  [ -s "$1/port" ] && [ -s "$1/pid" ] || fail "no Spark $SPARK_RELEASE server runs in $1 (Spark*_Start failed?)"
  cat "$1/port"
}

# spark_dsn <folder> <DSN lines...>: the driver's files in $work for the server of <folder> (SASL
# PLAIN, no TLS, unless DSN_STACK says otherwise); GravlinDSN names it.
spark_dsn() {
  local folder="$1"
  shift
  port=$(spark_port "$folder")
  write_gravlin_dsn "$work" "$GRAVLIN_DRIVER" "$@"
}
