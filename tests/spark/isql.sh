#!/usr/bin/env bash
# A session through isql in both modes: DDL, writes, reads, SET, USE and an error in the middle,
# which neither ends the session nor loses the statements after it.
set -euo pipefail
source "$TALVO_TEST_SOURCE_DIR/tests/spark/spark_env.sh"
make_work gravlin-spark-isql
spark_dsn "$SPARK_FOLDER"
for native in 0 1; do
  db="gravlin_isql_$native"
  out=$(printf '%s\n' "DROP DATABASE IF EXISTS $db CASCADE" "CREATE DATABASE $db" "USE $db" \
    "CREATE TABLE t (id INT, name STRING) USING parquet" \
    "INSERT INTO t VALUES (1, 'one'), (2, 'two')" \
    "SELECT * FROM gravlin_missing" \
    "SET spark.sql.shuffle.partitions=5" \
    "SELECT current_database(), count(*), max(name) FROM t" \
    "SET spark.sql.shuffle.partitions" \
    "DROP DATABASE $db CASCADE" |
    run_client isql -v -b -d"|" -k "DSN=GravlinDSN;UID=spark;PWD=any;UseNativeQuery=$native" 2>&1) ||
    fail "UseNativeQuery=$native: isql failed: $out"
  for expected in "$db|2|two" "spark.sql.shuffle.partitions|5" "S0002\\|42P01"; do
    grep -q "$expected" <<< "$out" || fail "UseNativeQuery=$native: no '$expected' in: $out"
  done
done
expect_settings_read "$work/driver-logs"
echo "Spark $SPARK_RELEASE: isql: ok"
