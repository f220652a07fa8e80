#!/usr/bin/env bash
# The first connection of the README against real Spark, through isql, in both modes: the server
# reports its release's pinned version (releases.txt).
set -euo pipefail
source "$TALVO_TEST_SOURCE_DIR/tests/spark/spark_env.sh"
make_work gravlin-spark-smoke
spark_dsn "$SPARK_FOLDER"
for native in 0 1; do
  out=$(echo "SELECT version()" | run_client isql -v -b -d"|" -k "DSN=GravlinDSN;UID=alice;PWD=any;UseNativeQuery=$native" 2>&1) ||
    fail "UseNativeQuery=$native: $out"
  grep -qE "^${SPARK_VERSION//./\\.}( |\$)" <<< "$out" || fail "UseNativeQuery=$native: not Spark $SPARK_VERSION: $out"
done
expect_settings_read "$work/driver-logs"
echo "Spark $SPARK_RELEASE: isql in both modes: ok"
