#!/usr/bin/env bash
# The fidelity check: the corpus through the driver's native mode to a test server started here and
# to the release's shared Spark server, every answer compared (fidelity.py). Usage: fidelity.sh
# <test server program> [test server options...]
set -euo pipefail
source "$TALVO_TEST_SOURCE_DIR/tests/spark/spark_env.sh"
program="$1"
shift
make_work "gravlin-spark-fidelity"
start_test_server "$work" "$program" --schema fidelity_corpus "$@"
test_server="Driver=Gravlin;Host=127.0.0.1;Port=$port;AuthMech=3;ThriftTransport=1;SSL=0;UID=alice;PWD=wonderland;UseNativeQuery=1"
spark_dsn "$SPARK_FOLDER"
run_client /usr/bin/python3 -u "$spark_tests/fidelity/fidelity.py" --test-server "$test_server" \
  --spark "DSN=GravlinDSN;UID=fidelity;PWD=any;UseNativeQuery=1" --release "$SPARK_RELEASE" \
  --refused "$SPARK_FOLDER/expected-failures/fidelity.jsonl" ||
  fail "the test server answers otherwise than Spark $SPARK_RELEASE"
echo "fidelity, Spark $SPARK_RELEASE: ok"
