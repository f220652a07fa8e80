#!/usr/bin/env bash
# Our C client (SparkClient) against the release's shared server through unixODBC: parameter
# arrays in the default mode, SQLCancel and the query time-out on a long job, several
# connections at once and a prepared query executed again after each way of leaving its cursor
# in both modes.
# Usage: c_client.sh <SparkClient>
set -euo pipefail
source "$TALVO_TEST_SOURCE_DIR/tests/spark/spark_env.sh"
client="$1"
make_work gravlin-spark-c-client
spark_dsn "$SPARK_FOLDER"
release_id="${SPARK_RELEASE//./}"
for native in 0 1; do
  text="DSN=GravlinDSN;UID=spark;PWD=any;UseNativeQuery=$native"
  # Spark's Thrift server takes no parameters: arrays and bound markers are the default mode's.
  kinds="array cancel timeout connections reexecute"
  [ "$native" = 0 ] || kinds="cancel timeout connections reexecute-text"
  for kind in $kinds; do
    # The re-execution cases with the rows in one fetch block and in several, so that a result
    # left early still has rows on the server.
    extras=("")
    [ "${kind#reexecute}" = "$kind" ] || extras=("" ";RowsFetchedPerBlock=10")
    for extra in "${extras[@]}"; do
      run_client "$client" "$text$extra" "gravlin_c${release_id}_${native}" "$kind" ||
        fail "Spark $SPARK_RELEASE, UseNativeQuery=$native$extra: $kind"
    done
  done
done
expect_settings_read "$work/driver-logs"
echo "Spark $SPARK_RELEASE: C client: ok"
