#!/usr/bin/env bash
# check-refuses.sh <folder>: the checker install.sh put into <folder> fails on a log holding
# statements Spark's grammar refuses, naming each with the grammar's message, and lets a listed
# gap pass; a statement nested deeper than the parser's stack (5,000 calls) is reported as refused
# among the others, not the end of the check.
set -euo pipefail
folder=$1
here="$(cd "$(dirname "$0")" && pwd)"
if out=$(node "$folder/check-statements.mjs" "$here/refused" 2>&1); then
  echo "FAIL: the check passed a log of refused statements"; echo "$out"; exit 1
fi
for expected in \
  'FAIL (requests.log): "SELEC 1"' \
  "line 1, column 1: 'SELEC' is not valid at this position" \
  'FAIL (requests.log): "INSERT INTO `c`.`s`.`t`.`x` VALUES (1)"' \
  'FAIL (requests.log): "SELECT '"'"'open"' \
  'accepted by Spark 3.0.0: a catalog-qualified (three-part) name as the target of INSERT, DELETE, UPDATE, MERGE, CREATE TABLE or DROP TABLE: 1 statements' \
  'FAIL (requests.log): "SELECT abs(abs(' \
  '... (25008 characters)' \
  'the parser failed: RangeError: Maximum call stack size exceeded' \
  '2 passed, 4 failed'; do
  grep -qF -- "$expected" <<< "$out" || { echo "FAIL: no line holding: $expected"; echo "$out"; exit 1; }
done
echo "refused statements: ok"
