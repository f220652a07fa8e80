#!/usr/bin/env bash
# Runs a pyodbc script of this folder against the release's shared Spark server: GravlinDSN names
# it (SASL PLAIN, any user and password), the driver logs into the scratch folder.
# Usage: pyodbc.sh <script> [arguments...]
set -euo pipefail
source "$TALVO_TEST_SOURCE_DIR/tests/spark/spark_env.sh"
script="$1"
shift
make_work "gravlin-spark-$(basename "$script" .py)"
spark_dsn "$SPARK_FOLDER"
run_client /usr/bin/python3 -u "$spark_tests/$script" "$@" || fail "Spark $SPARK_RELEASE: $script"
expect_settings_read "$work/driver-logs"
echo "Spark $SPARK_RELEASE: $script: ok"
