#!/usr/bin/env bash
# check-statements.sh <folder> <statement logs> <corpus test>: installs the pinned dt-sql-parser
# into <folder> (once), runs the engine's corpus test against the test server to add its request
# log to <statement logs> (the integration tests left theirs there), and checks every statement
# of those logs against Spark SQL's grammar in one node process.
set -euo pipefail
folder=$1
logs=$2
corpus=$3
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$folder" "$logs"
cp "$here/package.json" "$here"/*.mjs "$folder/"
if ! cmp -s "$here/package.json" "$folder/node_modules/.talvo-package.json" 2>/dev/null; then
  (cd "$folder" && npm install --no-audit --no-fund --loglevel=error >/dev/null)
  cp "$here/package.json" "$folder/node_modules/.talvo-package.json"
fi
# Run in <folder>, where the driver may leave its logs.
(cd "$folder" && TALVO_STATEMENT_LOG_DIR="$logs" "$corpus" >corpus.out 2>&1) || { cat "$folder/corpus.out"; exit 1; }
node "$folder/check-statements.mjs" "$logs"
