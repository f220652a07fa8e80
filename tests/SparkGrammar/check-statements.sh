#!/usr/bin/env bash
# check-statements.sh <folder> <statement logs> <corpus test>...: runs the engine's corpus tests
# against the test server to add their request logs to <statement logs> (the integration tests
# left theirs there), and checks every statement of those logs against Spark SQL's grammar in one
# node process, with the checker install.sh put into <folder>.
set -euo pipefail
folder=$1
logs=$2
shift 2
mkdir -p "$logs"
# Run in <folder>, where the driver may leave its logs.
for corpus in "$@"; do
  (cd "$folder" && TALVO_STATEMENT_LOG_DIR="$logs" "$corpus" >corpus.out 2>&1) || { cat "$folder/corpus.out"; exit 1; }
done
node "$folder/check-statements.mjs" "$logs"
