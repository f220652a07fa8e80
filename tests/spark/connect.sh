#!/usr/bin/env bash
# Connects to Spark servers of every kind, with fitting and with mismatched keys (connect.py):
# the release's shared server (SASL PLAIN, any password) and servers without
# SASL, over HTTP and over TLS (binary and HTTP; the binary TLS and plain HTTP ones check
# passwords), each started here and stopped when its cases are done; the TLS and HTTP ones are
# then stopped with SIGSTOP for the waits of stopped_server.py. Each server's log then shows every
# statement accepted.
set -euo pipefail
source "$TALVO_TEST_SOURCE_DIR/tests/spark/spark_env.sh"
make_work gravlin-spark-connect
variants=()
stop_variants() {
  local folder
  for folder in "${variants[@]}"; do bash "$SPARK_SERVER_SCRIPT" stop "$folder"; done
  rm -rf "$work"
}
trap stop_variants EXIT
spark_dsn "$SPARK_FOLDER"

# run_cases <variant>=<port>: connect.py's cases of that server.
run_cases() {
  run_client /usr/bin/python3 -u "$spark_tests/connect.py" "$1" || fail "Spark $SPARK_RELEASE: connect cases of $1"
}

# (variant, options of scripts/spark-server.sh). The variants start at once, in the background,
# while the shared server's cases run: one after another, their starts took most of this test.
specs=("nosasl --auth nosasl" "http --http --auth custom" "tls --tls --auth custom" "https --http --tls")
starts=()
for variant in "${specs[@]}"; do
  name="${variant%% *}"
  folder="$work/server-$name"
  variants+=("$folder")
  # shellcheck disable=SC2086
  GRAVLIN_SPARK_MEMORY=512m bash "$SPARK_SERVER_SCRIPT" start "$SPARK_RELEASE" "$folder" --light ${variant#* } \
    > "$work/$name.port" 2> "$work/$name.start-error" &
  starts+=($!)
done
run_cases "sasl=$(spark_port "$SPARK_FOLDER")"
for i in "${!specs[@]}"; do
  variant="${specs[$i]}"
  name="${variant%% *}"
  folder="${variants[$i]}"
  wait "${starts[$i]}" ||
    fail "the Spark $SPARK_RELEASE server ($variant) did not start: $(cat "$work/$name.start-error")"
  echo "$name: $(cat "$folder/started")"
  export "SPARK_VARIANT_${name^^}=$folder"
  run_cases "$name=$(cat "$work/$name.port")"
  /usr/bin/python3 "$spark_tests/server_log.py" --mismatches "$folder/server.log" || fail "the $name server's log"
  # Once its log was read, a server of this test's own stops answering (SIGSTOP): the waits on
  # it end in time, over the binary (TLS) and the HTTP transport (stopped_server.py).
  if [ tls = "$name" ] || [ http = "$name" ]; then
    stack="AuthMech=3;ThriftTransport=1;SSL=1;TrustedCerts=$folder/server.pem"
    [ http = "$name" ] && stack="AuthMech=3;ThriftTransport=2;HTTPPath=cliservice;SSL=0"
    run_client /usr/bin/python3 -u "$TALVO_TEST_SOURCE_DIR/tests/integration/stopped_server.py" "$(cat "$folder/pid")" \
      "SELECT id FROM range(100000)" "SELECT reflect('java.lang.Thread', 'sleep', bigint(20000))" "$name" \
      "DRIVER={Gravlin};Host=127.0.0.1;Port=$(cat "$work/$name.port");$stack;UID=spark;PWD=spark-secret" ||
      fail "Spark $SPARK_RELEASE: waits on the stopped $name server"
  fi
  bash "$SPARK_SERVER_SCRIPT" stop "$folder"
done
expect_settings_read "$work/driver-logs"
echo "Spark $SPARK_RELEASE: connect: ok"
