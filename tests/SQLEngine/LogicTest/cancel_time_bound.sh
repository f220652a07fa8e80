#!/bin/bash
# A record past the runner's time limit is cancelled and ends within a few seconds, also where a
# join reads millions of pairs and its condition keeps none: the cross join (about 40 s whole
# under the sanitizers) and a hash join on one key whose every pair the rest of its condition
# rejects read the cancel flag between pairs.
set -u
runner=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/joins.test" <<'SCRIPT'
statement ok
CREATE TABLE d (v INTEGER)

statement ok
INSERT INTO d VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)

statement ok
CREATE TABLE t (id INTEGER, k INTEGER)

statement ok
INSERT INTO t SELECT e.v * 1000 + a.v * 100 + b.v * 10 + c.v, 0
FROM d a CROSS JOIN d b CROSS JOIN d c CROSS JOIN d e WHERE e.v < 3

query I
SELECT COUNT(*) FROM t a CROSS JOIN t b WHERE a.id + b.id < 0
----
0

query I
SELECT COUNT(*) FROM t a JOIN t b ON a.k = b.k AND a.id + b.id < 0
----
0
SCRIPT
limit=1
bound=12
start=$(date +%s%N)
out=$("$runner" --time-limit "$limit" "$work/joins.test" 2>&1)
status=$?
elapsed=$((($(date +%s%N) - start) / 1000000))
fail=0
cancelled=$(printf '%s\n' "$out" | grep -c "time limit of ${limit}000 ms and was cancelled")
summary=$(printf '%s\n' "$out" | tail -n 1)
if [ "$status" != 1 ] || [ "$cancelled" != 2 ] || [ "$summary" != "4 passed, 2 failed" ]; then
  printf 'wanted both joins cancelled (status 1, 4 passed, 2 failed), got status %s:\n%s\n' \
    "$status" "$out"
  fail=1
fi
if [ "$elapsed" -gt $((bound * 1000)) ]; then
  echo "the run took ${elapsed} ms, more than ${bound} s for two records cancelled after ${limit} s"
  fail=1
fi
exit $fail
