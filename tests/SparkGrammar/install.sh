#!/usr/bin/env bash
# install.sh <folder>: installs the pinned dt-sql-parser into <folder> (once) beside the checker,
# for the tests that check statements against Spark SQL's grammar.
set -euo pipefail
folder=$1
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$folder"
cp "$here/package.json" "$here"/*.mjs "$folder/"
if ! cmp -s "$here/package.json" "$folder/node_modules/.talvo-package.json" 2>/dev/null; then
  (cd "$folder" && npm install --no-audit --no-fund --loglevel=error >/dev/null)
  cp "$here/package.json" "$folder/node_modules/.talvo-package.json"
fi
