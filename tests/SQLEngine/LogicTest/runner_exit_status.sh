#!/bin/bash
# The runner's exit status: 2 without scripts, 1 for a script it cannot read or a failed record,
# 0 when every record passed or was left out; the closing line counts over every script.
set -u
runner=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
expect() {  # expect STATUS LAST-LINE ARGS...
  local want=$1 last=$2
  shift 2
  local out status
  out=$("$runner" "$@" 2>/dev/null)
  status=$?
  if [ "$status" != "$want" ] || { [ -n "$last" ] && [ "$(printf '%s\n' "$out" | tail -n 1)" != "$last" ]; }; then
    echo "runner $*: status $status (wanted $want), last line: $(printf '%s\n' "$out" | tail -n 1)"
    fail=1
  fi
}
printf 'skipif engine\nstatement ok\nSELECT 1\n\nonlyif sqlite\nstatement ok\nSELECT 2\n' >"$work/skipped.test"
printf 'statement error\nSELECT a FROM missing\n' >"$work/passes.test"
printf 'statement ok\nSELECT a FROM missing\n' >"$work/fails.test"
printf 'query I\nSELECT 1\n' >"$work/malformed.test"
# A refused CREATE INDEX leaves a later wrong value a failure.
printf 'statement ok\nCREATE TABLE t (a INTEGER)\n\nstatement ok\nINSERT INTO t VALUES (7)\n\n%s\n\n%s\n' \
  'statement ok
CREATE INDEX i ON t (a)' 'query I nosort
SELECT a FROM t
----
8' >"$work/wrong_after_refusal.test"
expect 2 "" 
expect 0 "1 passed, 0 failed" "$work/skipped.test" "$work/passes.test"
expect 1 "0 passed, 1 failed" "$work/fails.test"
expect 1 "0 passed, 1 failed" "$work/malformed.test"
expect 1 "2 passed, 1 failed" "$work/wrong_after_refusal.test"
expect 1 "1 passed, 0 failed" "$work/passes.test" "$work/absent.test"
expect 1 "0 passed, 0 failed" "$work"
# Under a memory limit, a run expected to spill fails when nothing was written to spill files.
expect 1 "nothing spilled under the memory limit" --memory-limit 8 --expect-spill "$work/passes.test"
expect 2 "" --expect-spill "$work/passes.test"
exit $fail
