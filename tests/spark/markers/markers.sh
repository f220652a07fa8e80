#!/usr/bin/env bash
# The default mode's marker road (markers.py): every form against a test server started here, or
# with "spark" against the release's shared Spark server, the default mode's answers compared with
# the native mode's. Usage: markers.sh testserver <test server> [markers.py options...]
#                           markers.sh spark [markers.py options...]
set -euo pipefail
source "$TALVO_TEST_SOURCE_DIR/tests/spark/spark_env.sh"
where="$1"
shift
make_work "gravlin-markers"
credentials="UID=alice;PWD=wonderland"
if [ "$where" = testserver ]; then
  program="$1"
  shift
  start_test_server "$work" "$program"
  write_gravlin_dsn "$work" "$GRAVLIN_DRIVER"
  server=testserver
  options=()
else
  spark_dsn "$SPARK_FOLDER"
  server="$SPARK_RELEASE"
  options=(--spark --connections 4 --spark-log "$SPARK_FOLDER/server.log" --refused "$SPARK_FOLDER/expected-failures/markers.jsonl")
fi
run_client /usr/bin/python3 -u "$spark_tests/markers/markers.py" --server "$server" \
  --default "DSN=GravlinDSN;$credentials;UseNativeQuery=0" --native "DSN=GravlinDSN;$credentials;UseNativeQuery=1" \
  "${options[@]}" "$@" || fail "the default mode's markers answer otherwise than the native mode on $server"
expect_settings_read "$work/driver-logs"
echo "markers, $server: ok"
