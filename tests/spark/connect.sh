#!/usr/bin/env bash
# Connects to Spark servers of every kind, with fitting and with mismatched keys (connect.py):
# the release's shared server (SASL PLAIN, any password) and, one after another, servers without
# SASL, over HTTP and over TLS (binary and HTTP; the binary TLS and plain HTTP ones check
# passwords), each started here and stopped when its cases are done. Each server's log then shows
# every statement accepted.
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

run_cases "sasl=$(spark_port "$SPARK_FOLDER")"
# (variant, options of scripts/spark-server.sh)
for variant in "nosasl --auth nosasl" "http --http --auth custom" "tls --tls --auth custom" "https --http --tls"; do
  name="${variant%% *}"
  folder="$work/server-$name"
  variants+=("$folder")
  # shellcheck disable=SC2086
  variant_port=$(GRAVLIN_SPARK_MEMORY=512m bash "$SPARK_SERVER_SCRIPT" start "$SPARK_RELEASE" "$folder" ${variant#* }) ||
    fail "the Spark $SPARK_RELEASE server ($variant) did not start"
  echo "$name: $(cat "$folder/started")"
  export "SPARK_VARIANT_${name^^}=$folder"
  run_cases "$name=$variant_port"
  /usr/bin/python3 "$spark_tests/server_log.py" --mismatches "$folder/server.log" || fail "the $name server's log"
  bash "$SPARK_SERVER_SCRIPT" stop "$folder"
done
expect_settings_read "$work/driver-logs"
echo "Spark $SPARK_RELEASE: connect: ok"
