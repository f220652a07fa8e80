#!/usr/bin/env bash
# Runs a Python client of this folder against the release's shared Spark server in both modes (or
# in those SPARK_MODES lists): its first argument is the connection string (UseNativeQuery=0, then
# 1), SPARK_RELEASE names the release. Usage: pyodbc_modes.sh <client.py> [DSN lines...]
set -euo pipefail
source "$TALVO_TEST_SOURCE_DIR/tests/spark/spark_env.sh"
client="$1"
shift
make_work "gravlin-spark-$(basename "$client" .py)"
spark_dsn "$SPARK_FOLDER" "$@"
for native in ${SPARK_MODES:-0 1}; do
  run_client /usr/bin/python3 "$spark_tests/$client" "DSN=GravlinDSN;UID=alice;PWD=any;UseNativeQuery=$native" ||
    fail "$client, Spark $SPARK_RELEASE, UseNativeQuery=$native"
done
expect_settings_read "$work/driver-logs"
echo "$client, Spark $SPARK_RELEASE, UseNativeQuery ${SPARK_MODES:-0 1}: ok"
